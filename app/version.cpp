/*
 * Returns NIMBREL_VERSION, a macro that the build has to define.
 */
#include "app/version.h"

const char* NimbrelVersion()
{
    return NIMBREL_VERSION;
}
