// The settings switches (--roughness N, --effect NAME, ...): taken from the
// command line of every mode before the mode is chosen, they override
// control.ini for one run.
#pragma once

#include "settings/settings_store.h"

#include <string>
#include <vector>

// Removes the settings switches from `arguments` and puts their values into
// `given`. False with the reason in `error` for a value that is missing, out
// of the setup dialog's range or no effect's name.
bool TakeSettingsOptions(std::vector<std::string>& arguments, SettingsOverrideRecord& given,
                         std::string& error);

extern const char* const settingsUsage;
