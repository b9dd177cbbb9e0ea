// The saver's start on the real display: where no session bus runs, none is
// launched for it (SDL's D-Bus library would run dbus-launch to start one).
#include "tests/app/real_display_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

TEST_F(RealDisplayTest, WithoutASessionBusTheSaverLaunchesNone)
{
    // A dbus-launch ahead of any other in PATH, which leaves a mark and fails.
    std::string folder = home_.Root() + "/bin";
    std::string mark = home_.Root() + "/dbus-launch-ran";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/dbus-launch") << "#!/bin/sh\ntouch '" << mark << "'\nexit 1\n";
    std::filesystem::permissions(folder + "/dbus-launch", std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    std::unique_ptr<ChildProcess> saver =
        Start("/s", {{"DBUS_SESSION_BUS_ADDRESS", ""},
                     {"XDG_RUNTIME_DIR", ""},
                     {"PATH", folder + ":" + (path != nullptr ? path : "/usr/bin:/bin")}});
    ASSERT_TRUE(WaitToSee(ShowsACloud, 20s)) << saver->Output();
    ASSERT_TRUE(XdoTool("key space"));
    EXPECT_EQ(saver->WaitFor(5s), 0) << saver->Output();
    EXPECT_FALSE(std::filesystem::exists(mark)) << "dbus-launch was run";
}

} // namespace
