// The whole API of the platform layer, as the saver's code sees it.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/module.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/text.h"
#include "platform/types.h"
#include "platform/user/dialog.h"
#include "platform/user/monitor.h"
#include "platform/user/window.h"
