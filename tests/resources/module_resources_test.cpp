/*
 * Registers the saver's module and checks what can then be looked up through it: its names, its
 * strings by id, its dialog templates and the password help topic. The expected strings are
 * spelled out here, so a changed resource text needs the same change in this test.
 */
#include "resources/dialog_templates.h"
#include "resources/resources.h"

#include <gtest/gtest.h>

#include <string>

TEST(SaverModuleResources, NamesTheModuleAndHoldsTheStringTable)
{
    HINSTANCE instance = RegisterModule(SaverModuleResources);
    EXPECT_STREQ(ModuleOf(instance)->moduleName, "NIM");
    EXPECT_STREQ(ModuleOf(instance)->description, "SCRNSAVE : Zv Nimbrel");
    struct Case {
        UINT id;
        std::string text;
    };
    // The IDS_WRONG_OLD literal is split after its line feeds because the C of "Check" is a hex
    // digit and would be read as part of the \x0A escape.
    const Case cases[] = {
        {IDS_SAVER_NAME, "Zv Nimbrel"},
        {IDS_PWPROTECTED_KEY, "PWProtected"},
        {IDS_INI_FILE, "control.ini"},
        {IDS_SHARED_SECTION, "ScreenSaver"},
        {IDS_PASSWORD_KEY, "Password"},
        {IDS_MISMATCH,
         "The values for New Password and Retype New Password do not match.\x0A\x0ATry again."},
        {IDS_CHANGE_CAPTION, "Change Password"},
        {IDS_WRONG_OLD, "The value for Old Password is not correct.\x0A\x0A"
                        "Check your screen-saver password, and then try again."},
        {IDS_SAVER_SECTION, "Screen Saver.Nimbrel"},
        {IDS_HELP_MEMORY, "Not enough memory to start Help.\x0A\x0AQuit one or more applications "
                          "to increase available memory, and then try again."},
        {IDS_HELP_FILE, "control.hlp"},
    };
    char out[300];
    for (const Case& c : cases) {
        // LoadString returns the length without the closing null.
        EXPECT_EQ(LoadString(instance, c.id, out, sizeof out), static_cast<int>(c.text.size()));
        EXPECT_EQ(out, c.text) << c.id;
    }
    // Equal counts show that the module holds no string beyond those listed above.
    EXPECT_EQ(ModuleOf(instance)->stringCount, std::size(cases));
}

TEST(SaverModuleResources, HoldsTheDialogTemplatesAndTheHelpTopic)
{
    HINSTANCE instance = RegisterModule(SaverModuleResources);
    // Addresses are compared, so the lookup must give the very template object and not an equal
    // copy.
    EXPECT_EQ(FindDialogTemplate(instance, MAKEINTRESOURCE(DLG_CONFIGURE)), &ConfigureTemplate);
    EXPECT_EQ(FindDialogTemplate(instance, MAKEINTRESOURCE(DLG_CHANGE_PASSWORD)),
              &ChangePasswordTemplate);
    EXPECT_EQ(FindDialogTemplate(instance, MAKEINTRESOURCE(DLG_GET_PASSWORD)),
              &GetPasswordTemplate);
    EXPECT_EQ(FindDialogTemplate(instance, MAKEINTRESOURCE(DLG_INVALID_PASSWORD)),
              &InvalidPasswordTemplate);
    EXPECT_EQ(FindHelpTopic("CONTROL.HLP", HELP_CONTEXT_PASSWORD), &PasswordHelpTopic);
}
