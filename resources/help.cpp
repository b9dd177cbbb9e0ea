/*
 * Exposes, as SaverHelp, a one-entry table tying control.hlp to PasswordHelpTopic.
 */
#include "resources/dialog_templates.h"
#include "resources/resources.h"

namespace {

const HelpResource help[] = {
    {"control.hlp", &PasswordHelpTopic, 1},
};

} // namespace

const std::span<const HelpResource> SaverHelp{help};
