/*
 * Pairs each string id with its text and exposes the table as SaverStrings.
 */
#include "resources/resources.h"

namespace {

// Some entries are file, section or key names, not wording for the user, so they cannot be
// rephrased freely. The control.hlp entry, for one, is the same name the SaverHelp table uses;
// keep the two alike.
const StringResource strings[] = {
    {IDS_SAVER_NAME, "Zv Nimbrel"},
    {IDS_PWPROTECTED_KEY, "PWProtected"},
    {IDS_INI_FILE, "control.ini"},
    {IDS_SHARED_SECTION, "ScreenSaver"},
    {IDS_PASSWORD_KEY, "Password"},
    {IDS_MISMATCH, "The values for New Password and Retype New Password do not match.\n\n"
                   "Try again."},
    {IDS_CHANGE_CAPTION, "Change Password"},
    {IDS_WRONG_OLD, "The value for Old Password is not correct.\n\n"
                    "Check your screen-saver password, and then try again."},
    {IDS_SAVER_SECTION, "Screen Saver.Nimbrel"},
    {IDS_HELP_MEMORY, "Not enough memory to start Help.\n\n"
                      "Quit one or more applications to increase available memory, and then "
                      "try again."},
    {IDS_HELP_FILE, "control.hlp"},
};

} // namespace

const std::span<const StringResource> SaverStrings{strings};
