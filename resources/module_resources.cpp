/*
 * Gathers the string, dialog and help tables into one record of pointers and 16-bit counts.
 */
#include "resources/resources.h"

namespace {

template <typename Resource> std::uint16_t CountOf(std::span<const Resource> resources)
{
    return static_cast<std::uint16_t>(resources.size());
}

} // namespace

// The spans are constant-initialised, so they are ready before this record reads them.
const ModuleResources SaverModuleResources = {
    "NIM",
    "SCRNSAVE : Zv Nimbrel",
    SaverStrings.data(),
    CountOf(SaverStrings),
    SaverDialogs.data(),
    CountOf(SaverDialogs),
    SaverHelp.data(),
    CountOf(SaverHelp),
};
