// The saver module's resources: string table, dialog templates, help text.
#pragma once

#include "platform/kernel/module.h"

#include <span>

// String ids.
constexpr UINT IDS_SAVER_NAME = 1;
constexpr UINT IDS_PWPROTECTED_KEY = 1000;
constexpr UINT IDS_INI_FILE = 1001;
constexpr UINT IDS_SHARED_SECTION = 1002;
constexpr UINT IDS_PASSWORD_KEY = 1003;
constexpr UINT IDS_MISMATCH = 1004;
constexpr UINT IDS_CHANGE_CAPTION = 1005;
constexpr UINT IDS_WRONG_OLD = 1006;
constexpr UINT IDS_SAVER_SECTION = 1007;
constexpr UINT IDS_HELP_MEMORY = 1008;
constexpr UINT IDS_HELP_FILE = 1009;

// Dialog templates.
constexpr WORD DLG_CHANGE_PASSWORD = 2000;
constexpr WORD DLG_GET_PASSWORD = 2001;
constexpr WORD DLG_CONFIGURE = 2003;
constexpr WORD DLG_INVALID_PASSWORD = 110;

constexpr DWORD HELP_CONTEXT_PASSWORD = 9000;

// The module's string table, dialog templates and help texts, each defined
// in its own file (strings.cpp, dialogs.cpp, help.cpp).
extern const std::span<const StringResource> SaverStrings;
extern const std::span<const DialogResource> SaverDialogs;
extern const std::span<const HelpResource> SaverHelp;

// What the module holds, for RegisterModule.
extern const ModuleResources SaverModuleResources;
