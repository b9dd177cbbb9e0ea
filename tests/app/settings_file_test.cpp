// The settings file at the program's start: a relative folder fixed once, and
// the report of a file that cannot be read.
#include "app/settings_file.h"
#include "app/settings_folder.h"

#include "platform/user/message_box.h"
#include "tests/support/saver_dialogs.h"

#include <filesystem>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace saver_dialogs;

// Runs in `directory`, and goes back to where it was when it ends.
class InDirectory {
public:
    // The member initializer stores the current folder before the body changes it, so the
    // destructor has a folder to return to. A folder that cannot be entered throws here.
    explicit InDirectory(const std::string& directory) : previous(fs::current_path())
    {
        fs::current_path(directory);
    }
    ~InDirectory() { fs::current_path(previous); }

private:
    fs::path previous;
};

} // namespace

TEST(SettingsFolder, ARelativeHomeIsMadeAbsoluteAgainstTheStartingFolder)
{
    TempHome temp;
    // Declared after temp and so destroyed before it: the process has left the folder by the time
    // temp goes.
    InDirectory in(temp.Root());
    std::string error;
    // The expected path holds no "a/..", so settling must fold the dots as well as join the value
    // to the folder.
    setenv("NIMBREL_HOME", "a/../settings", 1);
    EXPECT_TRUE(SettleSettingsFolder(error));
    // The current folder is reported with symbolic links resolved, hence canonical on the expected
    // side.
    EXPECT_EQ(WindowsDirectory(), fs::canonical(temp.Root()).string() + "/settings");
    setenv("NIMBREL_HOME", "/kept/as/is", 1);
    EXPECT_TRUE(SettleSettingsFolder(error));
    EXPECT_EQ(WindowsDirectory(), "/kept/as/is");
}

TEST(SettingsFolder, ARelativeHomeIsRefusedWhenTheStartingFolderIsGone)
{
    TempHome temp;
    const std::string gone = temp.Root() + "/gone";
    fs::create_directory(gone);
    InDirectory in(gone);
    // Removed only once it is the current folder: the process stays in a folder without a path, so
    // a relative value has nothing to be joined to.
    fs::remove(gone);
    setenv("NIMBREL_HOME", "settings", 1);
    std::string error;
    EXPECT_FALSE(SettleSettingsFolder(error));
    EXPECT_EQ(error.rfind("cannot make NIMBREL_HOME=settings absolute: ", 0), 0u) << error;
}

class SettingsFileProblemTest : public SaverDialogTest {};

TEST_F(SettingsFileProblemTest, ConfigurationShowsWhyTheFileCannotBeRead)
{
    const std::string path = home.Home() + "/control.ini";
    // A directory in the file's place gives EISDIR even to root, whom permission bits would not
    // stop.
    fs::create_directories(path);
    const ProfileFailure problem = SettingsFileProblem(instance);
    EXPECT_EQ(problem.error, EISDIR);
    EXPECT_EQ(SettingsProblemLine(problem),
              "cannot read the settings file " + path + ": Is a directory");
    // Queued before the box opens, since this step reads the active box and then closes it with
    // Return.
    Script({[&] {
        EXPECT_EQ(Caption(Active()), "Zv Nimbrel");
        EXPECT_EQ(MessageBoxText(Active()), "The settings file cannot be read, so the settings can "
                                            "be neither shown nor saved.\n\n" +
                                                path + ": Is a directory");
        PressKey(VK_RETURN);
    }});
    ShowSettingsFileProblem(instance, problem);
    ClearSchedule();
    EXPECT_EQ(SettingsFileProblem(instance).error, EISDIR);
    fs::remove(path);
    EXPECT_EQ(SettingsFileProblem(instance).error, 0); // a missing file is no problem
}
