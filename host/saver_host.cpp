/*
 * Defines the one process-wide SaverHost record, all zero at start.
 */
#include "host/saver_host.h"

SaverHostRecord SaverHost{};
