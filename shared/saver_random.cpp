/*
 * Holds the single generator state, zero until it is seeded or drawn from.
 */
#include "shared/saver_random.h"

SaverRandomState SaverRandom{};
