// Included first by the platform layer's internal headers, which only the
// layer itself and its tests may include (their builds define
// NIMBREL_PLATFORM_INTERNAL); the saver and the program reach the layer
// through its public headers, platform/api.h and the like.
#pragma once

#ifndef NIMBREL_PLATFORM_INTERNAL
#error "an internal header of the platform layer, for the layer and its tests only"
#endif
