// The setup dialog on the program's own Wayland display under sway
// (headless, two outputs, no window borders): drawn in buffers of the
// outputs' scale, and driven with wtype and a virtual pointer. Skipped when
// sway or its tools are missing.
#include "host/password.h"
#include "tests/support/setup_layout.h"
#include "tests/support/sway_session.h"
#include "tests/support/virtual_pointer.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace {

using namespace std::chrono_literals;

constexpr int dialogWidth = 510;
constexpr int dialogHeight = 245;

struct Crop {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Where a control lies in the setup dialog: the same dialog laid out on the
// headless display in this process.
RECT PlaceInTheSetup(std::int16_t id)
{
    return LayOutSetup(id).ControlInDialog();
}

// The buffer scale of the surface that the program last made the pointer's
// cursor, from its WAYLAND_DEBUG log; 0 for none.
int CursorBufferScale(const std::string& log)
{
    std::size_t call = log.rfind(".set_cursor(");
    std::size_t at = call == std::string::npos ? call : log.find("wl_surface@", call);
    if (at == std::string::npos)
        return 0;
    std::string surface = log.substr(at, log.find_first_of(",)", at) - at);
    std::size_t scale = log.rfind(surface + ".set_buffer_scale(", call);
    if (scale == std::string::npos)
        return 0;
    return std::atoi(log.c_str() + scale + surface.size() + 18);
}

// The box of what is not the desktop's background.
std::optional<Crop> NonBackground(const SwayScreenshot& shot)
{
    int left = shot.width, top = shot.height, right = -1, bottom = -1;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            if (shot.At(x, y) == swayBackground)
                continue;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x + 1);
            bottom = std::max(bottom, y + 1);
        }
    }
    if (right < 0)
        return std::nullopt;
    Crop crop{left, top, right - left, bottom - top, {}};
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x)
            crop.pixels.push_back(shot.At(x, y));
    }
    return crop;
}

class WaylandDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string whyNot = SwaySession::WhyNot();
        if (!whyNot.empty())
            GTEST_SKIP() << whyNot;
        StartSession(2);
    }

    static std::string Config(int scale)
    {
        return "default_border none\ndefault_floating_border none\noutput * mode " +
               std::to_string(scale * swayOutputWidth) + "x" +
               std::to_string(scale * swayOutputHeight) + " scale " + std::to_string(scale) + "\n";
    }

    // `extra`: lines added to the configuration.
    void StartSession(int scale, const std::string& extra = "")
    {
        session_.reset();
        session_.emplace(Config(scale) + extra);
        scale_ = scale;
        nimbrel_ = CopyForOtherUsers(session_->Root());
        home_ = session_->Home() + "/nimbrel";
        mkdir(home_.c_str(), 0700);
        if (std::optional<TestUser> user = SwayTestUser()) {
            ASSERT_EQ(chown(home_.c_str(), user->uid, user->gid), 0);
        }
    }

    std::unique_ptr<ChildProcess> OpenSetup(const std::map<std::string, std::string>& extra = {})
    {
        return session_->Start({nimbrel_, "/c"}, "nimbrel.log", extra);
    }

    // Waits until sway shows `count` windows of the program (the setup, the
    // password dialog, a message box: each a window of its own).
    bool WaitForWindows(int count) const
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < deadline) {
            if (Occurrences(session_->Query("get_tree"), "\"app_id\": \"nimbrel\"") ==
                static_cast<std::size_t>(count))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return false;
    }

    // Opens the setup of a protected saver and, with a click on Set
    // Password, its password dialog; the setup, once that dialog shows.
    std::unique_ptr<ChildProcess> OpenThePasswordDialog()
    {
        RECT setPassword = PlaceInTheSetup(IDC_SET_PASSWORD);
        std::ofstream(home_ + "/control.ini") << "[Screen Saver.Nimbrel]\nPWProtected=1\n";
        if (std::optional<TestUser> user = SwayTestUser()) {
            EXPECT_EQ(chown((home_ + "/control.ini").c_str(), user->uid, user->gid), 0);
        }
        std::unique_ptr<ChildProcess> setup = OpenSetup();
        std::optional<Crop> dialog = PaintedDialog();
        EXPECT_TRUE(dialog) << setup->Output();
        if (dialog)
            ClickOn(*dialog, setPassword);
        EXPECT_TRUE(WaitForWindows(2)) << "no password dialog\n" << setup->Output();
        return setup;
    }

    // The dialog as it shows now, at the outputs' pixels, once it has its
    // size and its caption's blue near its top-left.
    static std::optional<Crop> ShownDialog(const SwaySession& session, int scale)
    {
        std::optional<SwayScreenshot> shot = session.Screenshot();
        std::optional<Crop> crop = shot ? NonBackground(*shot) : std::nullopt;
        if (!crop || crop->width != dialogWidth * scale || crop->height != dialogHeight * scale ||
            crop->At(crop->width / 4, 8 * scale) != 0x0000FFu)
            return std::nullopt;
        return crop;
    }

    // The dialog once painted (the same in two shots).
    std::optional<Crop> PaintedDialog()
    {
        std::optional<Crop> last;
        for (int attempt = 0; attempt < 60; ++attempt) {
            std::this_thread::sleep_for(250ms);
            std::optional<Crop> crop = ShownDialog(*session_, scale_);
            if (crop && last && last->pixels == crop->pixels)
                return crop;
            last = crop;
        }
        return std::nullopt;
    }

    // Moves a virtual pointer onto the middle of `control` of the dialog
    // shown at `dialog`, each of its pixels `factor` outputs' pixels a side
    // (0: the outputs' scale), and clicks. The outputs' layout is
    // `layoutWidth` x `layoutHeight` (0: the session's own).
    void ClickOn(const Crop& dialog, const RECT& control, int factor = 0, int layoutWidth = 0,
                 int layoutHeight = 0)
    {
        ASSERT_GT(control.right, control.left) << "no such control";
        VirtualPointer pointer(session_->SocketPath());
        ASSERT_TRUE(pointer.Usable()) << "sway offers no virtual pointer";
        factor = factor > 0 ? factor : scale_;
        const int x = (dialog.left + factor * (control.left + control.right) / 2) / scale_;
        const int y = (dialog.top + factor * (control.top + control.bottom) / 2) / scale_;
        // The pointer enters the dialog, then moves onto the control.
        for (int step = 2; step >= 0; --step) {
            ASSERT_TRUE(pointer.MoveTo(
                x - step, y - step, layoutWidth > 0 ? layoutWidth : swayOutputs * swayOutputWidth,
                layoutHeight > 0 ? layoutHeight : swayOutputHeight));
            std::this_thread::sleep_for(300ms);
        }
        ASSERT_TRUE(pointer.Click());
    }

    // How many pixels of the dialog shown now, each a `factor` x `factor`
    // block, are not their pixel's in the dialog under a sway at scale 1,
    // once the two come to show alike (a program under a sanitizer can pause
    // between painting its frame and its text); -1 when they never both
    // showed.
    int DifferentFromScaleOne(int factor)
    {
        SwaySession small(Config(1));
        std::unique_ptr<ChildProcess> smallSetup =
            small.Start({CopyForOtherUsers(small.Root()), "/c"}, "nimbrel.log");
        int different = -1;
        for (int look = 0; look < 80 && different != 0; ++look) {
            std::this_thread::sleep_for(250ms);
            std::optional<Crop> large = ShownDialog(*session_, factor);
            std::optional<Crop> one = ShownDialog(small, 1);
            if (!large || !one)
                continue;
            different = 0;
            for (int y = 0; y < large->height; ++y) {
                for (int x = 0; x < large->width; ++x)
                    different += large->At(x, y) != one->At(x / factor, y / factor);
            }
        }
        smallSetup->Signal(SIGTERM);
        smallSetup->WaitFor(10s);
        return different;
    }

    std::string Settings() const
    {
        std::ifstream in(home_ + "/control.ini");
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    bool SettingsWritten() const { return std::filesystem::exists(home_ + "/control.ini"); }

    std::optional<SwaySession> session_;
    int scale_ = 1;
    std::string nimbrel_;
    std::string home_;
};

// The dialog under a sway at scale 2 and under one at scale 1, side by side:
// each pixel a 2 x 2 block at scale 2.
TEST_F(WaylandDialogTest, AtOutputScaleTwoTheDialogIsTheScaleOneDialogInBlocksOfTwo)
{
    std::unique_ptr<ChildProcess> setup = OpenSetup({{"WAYLAND_DEBUG", "1"}});
    int different = DifferentFromScaleOne(2);
    setup->Signal(SIGTERM);
    setup->WaitFor(10s);
    ASSERT_GE(different, 0) << "the dialogs were never painted\n" << setup->Output();
    EXPECT_EQ(different, 0) << "pixels that are not their scale-1 pixel's";
    EXPECT_NE(setup->Output().find("set_buffer_scale(2)"), std::string::npos)
        << "no buffer of scale 2";
    EXPECT_EQ(setup->Output().find("get_layer_surface"), std::string::npos)
        << "the saver's layer shell in configuration mode";
    EXPECT_EQ(setup->Output().find("get_inhibitor"), std::string::npos)
        << "the saver's input inhibitor in configuration mode";
}

// The user's scale, over the output's: on outputs of scale 1 (large enough
// for it) the dialog shows at 3 times its size, each pixel a 3 x 3 block,
// and a click at the enlarged place of OK is a click on OK.
TEST_F(WaylandDialogTest, NimbrelScaleThreeShowsTheDialogThreeTimesAsLarge)
{
    RECT ok = PlaceInTheSetup(IDOK);
    StartSession(1, "output HEADLESS-1 mode 1920x1080 position 0 0\n"
                    "output HEADLESS-2 mode 1920x1080 position 1920 0\n");
    std::unique_ptr<ChildProcess> setup = OpenSetup({{"NIMBREL_SCALE", "3"}});
    int different = DifferentFromScaleOne(3);
    ASSERT_GE(different, 0) << "no dialog of 1530 x 735 pixels\n" << setup->Output();
    EXPECT_EQ(different, 0) << "pixels that are not their scale-1 pixel's";
    std::optional<Crop> dialog = ShownDialog(*session_, 3);
    ASSERT_TRUE(dialog);
    ASSERT_NO_FATAL_FAILURE(ClickOn(*dialog, ok, 3, 2 * 1920, 1080));
    EXPECT_EQ(setup->WaitFor(5s), 1) << setup->Output();
    EXPECT_TRUE(SettingsWritten());
}

// On outputs of scales 2 and 1 side by side the dialog takes the scale of
// the output that the compositor puts it on (the focused one), whichever
// the program took it to be on at first.
TEST_F(WaylandDialogTest, OnOutputsOfScalesTwoAndOneTheDialogTakesTheScaleOfItsOutput)
{
    StartSession(1, "output HEADLESS-1 mode " + std::to_string(2 * swayOutputWidth) + "x" +
                        std::to_string(2 * swayOutputHeight) + " scale 2\n");
    for (const auto& [output, scale] : {std::pair{"HEADLESS-2", 1}, std::pair{"HEADLESS-1", 2}}) {
        ASSERT_TRUE(session_->Command(std::string("focus output ") + output));
        std::unique_ptr<ChildProcess> setup = OpenSetup();
        bool shown = false;
        for (int look = 0; look < 40 && !shown; ++look) {
            std::this_thread::sleep_for(250ms);
            std::optional<SwayScreenshot> shot = session_->Screenshot(output);
            std::optional<Crop> crop = shot ? NonBackground(*shot) : std::nullopt;
            shown = crop && crop->width == dialogWidth * scale &&
                    crop->height == dialogHeight * scale &&
                    crop->At(crop->width / 4, 8 * scale) == 0x0000FFu;
        }
        EXPECT_TRUE(shown) << "no dialog at scale " << scale << " on " << output;
        setup->Signal(SIGTERM);
        setup->WaitFor(10s);
    }
}

// Enter is OK, which writes the settings; Esc is Cancel, and so is the
// compositor's close, neither of which writes any.
TEST_F(WaylandDialogTest, EnterWritesTheSettingsAndEscapeOrACloseWritesNone)
{
    struct Case {
        const char* name;
        std::function<bool(SwaySession&)> act;
        bool written;
    };
    const Case cases[] = {
        {"Return", [](SwaySession& sway) { return sway.Key("Return"); }, true},
        {"Escape", [](SwaySession& sway) { return sway.Key("Escape"); }, false},
        {"sway's kill", [](SwaySession& sway) { return sway.Command("kill"); }, false},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(home_ + "/control.ini");
        std::unique_ptr<ChildProcess> setup = OpenSetup();
        ASSERT_TRUE(PaintedDialog()) << c.name << "\n" << setup->Output();
        ASSERT_TRUE(c.act(*session_)) << c.name;
        EXPECT_EQ(setup->WaitFor(5s), 1) << c.name << "\n" << setup->Output();
        EXPECT_EQ(SettingsWritten(), c.written) << c.name;
    }
}

// A click on OK, at its place at the outputs' scale, is a click on OK; the
// arrow over the dialog is sharp too.
TEST_F(WaylandDialogTest, AClickOnOkWritesTheSettings)
{
    RECT ok = PlaceInTheSetup(IDOK);
    std::unique_ptr<ChildProcess> setup = OpenSetup({{"WAYLAND_DEBUG", "1"}});
    std::optional<Crop> dialog = PaintedDialog();
    ASSERT_TRUE(dialog) << setup->Output();
    ASSERT_NO_FATAL_FAILURE(ClickOn(*dialog, ok));
    EXPECT_EQ(setup->WaitFor(5s), 1) << setup->Output();
    EXPECT_TRUE(SettingsWritten());
    EXPECT_EQ(CursorBufferScale(setup->Output()), 2);
}

// The help window (F1 in the password dialog) at scale 2 is the one at
// scale 1 in 2 x 2 blocks, as are the dialogs under it: the same windows in
// the same places of the layout, the help window the tallest.
TEST_F(WaylandDialogTest, AtOutputScaleTwoTheHelpWindowIsTheScaleOneOneInBlocksOfTwo)
{
    std::optional<Crop> shown[2];
    for (int scale : {2, 1}) {
        StartSession(scale);
        std::unique_ptr<ChildProcess> setup = OpenThePasswordDialog();
        ASSERT_FALSE(HasFailure());
        ASSERT_TRUE(session_->Key("F1"));
        std::optional<Crop>& help = shown[scale - 1];
        std::optional<Crop> last;
        for (int look = 0; look < 40 && !help; ++look) {
            std::this_thread::sleep_for(250ms);
            std::optional<SwayScreenshot> shot = session_->Screenshot();
            std::optional<Crop> crop = shot ? NonBackground(*shot) : std::nullopt;
            if (crop && last && crop->pixels == last->pixels && crop->height > dialogHeight * scale)
                help = crop;
            last = crop;
        }
        ASSERT_TRUE(help) << "no help window at scale " << scale << "\n" << setup->Output();
        setup->Signal(SIGTERM);
        setup->WaitFor(10s);
    }
    const Crop& two = *shown[1];
    const Crop& one = *shown[0];
    ASSERT_EQ(two.width, 2 * one.width);
    ASSERT_EQ(two.height, 2 * one.height);
    int different = 0;
    for (int y = 0; y < two.height; ++y) {
        for (int x = 0; x < two.width; ++x)
            different += two.At(x, y) != one.At(x / 2, y / 2);
    }
    EXPECT_EQ(different, 0) << "pixels that are not their scale-1 pixel's";
}

// The password dialog and its message box come up as windows of their own
// and take the keys in turn: a mismatch is refused with a message box,
// the password typed twice alike is kept, and Enter then ends the setup.
TEST_F(WaylandDialogTest, ThePasswordDialogAndItsMessageBoxTakeTheKeysInTurn)
{
    std::unique_ptr<ChildProcess> setup = OpenThePasswordDialog();
    ASSERT_FALSE(HasFailure());
    for (const char* typed : {"abc", "\t", "abd"})
        ASSERT_TRUE(session_->Type(typed));
    ASSERT_TRUE(session_->Key("Return")); // the mismatch's message box
    ASSERT_TRUE(WaitForWindows(3)) << "no message box\n" << setup->Output();
    ASSERT_TRUE(session_->Key("Return")); // the message box goes
    ASSERT_TRUE(WaitForWindows(2)) << "the message box stayed\n" << setup->Output();
    for (const char* typed : {"abc", "\t", "abc"})
        ASSERT_TRUE(session_->Type(typed));
    ASSERT_TRUE(session_->Key("Return")); // the password is kept
    ASSERT_TRUE(WaitForWindows(1)) << "the password dialog stayed\n" << setup->Output();
    EXPECT_TRUE(setup->Running()) << setup->Output();
    ASSERT_TRUE(session_->Key("Return")); // the setup's OK
    EXPECT_EQ(setup->WaitFor(5s), 1) << setup->Output();
    char scrambled[21] = "abc";
    ScramblePassword(scrambled);
    EXPECT_NE(Settings().find(std::string("Password=") + scrambled), std::string::npos)
        << Settings();
}

} // namespace
