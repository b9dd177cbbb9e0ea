/*
 * Defines the one shared generator state, zero until it is seeded.
 */
#include "random/saver_random.h"

SaverRandomState SaverRandom{};
