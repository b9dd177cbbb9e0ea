#include "resources/resources.h"

// The dialog templates of the module; none is defined yet.
const std::span<const DialogResource> SaverDialogs{};
