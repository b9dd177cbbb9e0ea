/*
 * Defines the single random state that picture growth loads, advances and stores back.
 */
#include "engine/saver_random.h"

SaverRandomState SaverRandom{};
