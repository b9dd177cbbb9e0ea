#include "resources/resources.h"

// The help files of the module and their topics; none is defined yet.
const std::span<const HelpResource> SaverHelp{};
