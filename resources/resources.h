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

// Control numbers of the templates, for the templates and the dialog
// procedures alike. Items that no code names share IDC_STATIC.
constexpr std::int16_t IDC_STATIC = -1;

// The setup dialog (DLG_CONFIGURE): a scroll bar and a number field a row.
constexpr std::int16_t IDC_ROUGHNESS_BAR = 1010;
constexpr std::int16_t IDC_ROUGHNESS_NUMBER = 104;
constexpr std::int16_t IDC_IMAGE_DURATION_BAR = 1007;
constexpr std::int16_t IDC_IMAGE_DURATION_NUMBER = 102;
constexpr std::int16_t IDC_PALETTE_DURATION_BAR = 1008;
constexpr std::int16_t IDC_PALETTE_DURATION_NUMBER = 103;
constexpr std::int16_t IDC_SPEED_BAR = 1009;
constexpr std::int16_t IDC_SPEED_NUMBER = 1005;
constexpr std::int16_t IDC_UPDATE_FREQUENCY_BAR = 1011;
constexpr std::int16_t IDC_UPDATE_FREQUENCY_NUMBER = 1006;
constexpr std::int16_t IDC_BUGIFY = 1012;
constexpr std::int16_t IDC_STRIPED = 1013;
constexpr std::int16_t IDC_RANDOM = 1014;
constexpr std::int16_t IDC_SMOOTH = 1016;
constexpr std::int16_t IDC_COURSE = 1017;
constexpr std::int16_t IDC_SHIFTED = 1018;
constexpr std::int16_t IDC_PASSWORD_PROTECTED = 108;
constexpr std::int16_t IDC_SET_PASSWORD = 109;

// The change-password dialog (DLG_CHANGE_PASSWORD).
constexpr std::int16_t IDC_OLD_LABEL = 100;
constexpr std::int16_t IDC_NEW_LABEL = 101;
constexpr std::int16_t IDC_RETYPE_LABEL = 102;
constexpr std::int16_t IDC_OLD_PASSWORD = 104;
constexpr std::int16_t IDC_NEW_PASSWORD = 105;
constexpr std::int16_t IDC_RETYPE_PASSWORD = 106;
constexpr std::int16_t IDC_PASSWORD_HELP = 109;

// The unlock prompt (DLG_GET_PASSWORD) and the incorrect-password box
// (DLG_INVALID_PASSWORD), which shares its icon's number.
constexpr std::int16_t IDC_PASSWORD_LABEL = 103;
constexpr std::int16_t IDC_PASSWORD_EDIT = 107;
constexpr std::int16_t IDC_PROMPT_ICON = 108;

// The module's string table, dialog templates and help texts, each defined
// in its own file (strings.cpp, dialogs.cpp, help.cpp).
extern const std::span<const StringResource> SaverStrings;
extern const std::span<const DialogResource> SaverDialogs;
extern const std::span<const HelpResource> SaverHelp;

// What the module holds, for RegisterModule.
extern const ModuleResources SaverModuleResources;
