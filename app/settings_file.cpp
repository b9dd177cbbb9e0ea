/*
 * Checks whether the settings file can be read and words the failure, as one line of text or as a
 * message box, both built from the same path and reason.
 */
#include "app/settings_file.h"

#include "resources/resources.h"

namespace {

std::string Loaded(HINSTANCE instance, UINT id)
{
    // Zeroed, so the result is an empty string when the load writes nothing.
    char text[256] = {};
    LoadString(instance, id, text, sizeof text);
    return text;
}

std::string FailureText(const ProfileFailure& failure)
{
    return failure.path + ": " + failure.reason;
}

} // namespace

ProfileFailure SettingsFileProblem(HINSTANCE instance)
{
    // The default ProfileFailure stands for no problem.
    if (CheckPrivateProfile(Loaded(instance, IDS_INI_FILE).c_str()))
        return ProfileFailure{};
    return LastProfileFailure();
}

std::string SettingsProblemLine(const ProfileFailure& problem)
{
    return "cannot read the settings file " + FailureText(problem);
}

void ShowSettingsFileProblem(HINSTANCE instance, const ProfileFailure& problem)
{
    std::string text = "The settings file cannot be read, so the settings can be neither shown "
                       "nor saved.\n\n" +
                       FailureText(problem);
    MessageBox(0, text.c_str(), Loaded(instance, IDS_SAVER_NAME).c_str(), MB_OK | MB_ICONHAND);
}
