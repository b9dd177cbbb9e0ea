#include "host/saver_input.h"

#include "tests/support/saver_run.h"

#include <functional>
#include <string>
#include <vector>

namespace {

struct InputCase {
    const char* name;
    std::vector<std::function<void()>> scene; // one step every 50 ms from 200 ms
    std::function<void()> at500;              // the input under test
};

void MoveTo(std::int16_t x, std::int16_t y)
{
    InputMouseMove(x, y);
}

void LoseActivation()
{
    SendMessage(SaverHost.SaverWindowHandle, WM_ACTIVATE, WA_INACTIVE, 0);
    SendMessage(SaverHost.SaverWindowHandle, WM_ACTIVATEAPP, FALSE, 0);
}

} // namespace

class SaverInputTest : public SaverRunTest {
protected:
    // Runs the saver with the case's input at 500 ms; movements well beyond
    // the threshold end it at 1000 ms (1001 when the first only sets the
    // anchor) if nothing did before. Returns the time the run ended. Mouse
    // movements that wait in the queue together make one message, so each
    // step of a scene has a time of its own.
    DWORD EndOfRunWith(const InputCase& c)
    {
        Restart();
        DWORD at = 200;
        for (const auto& step : c.scene) {
            At(at, step);
            at += 50;
        }
        At(500, c.at500);
        At(1000, [] { MoveTo(300, 300); });
        At(1001, [] { MoveTo(320, 300); });
        EXPECT_EQ(RunSaver(), 0) << c.name;
        return endedAtMs;
    }
};

TEST_F(SaverInputTest, KeysClicksAndMovementBeyondThreeEndTheUnprotectedSaver)
{
    const InputCase cases[] = {
        {"key", {}, [] { PressKey(VK_SPACE); }},
        {"Alt alone", {}, [] { PressKey(VK_MENU); }},
        {"Alt and a key", {}, [] { PressKeyWith(VK_MENU, VK_F4); }},
        {"left click", {}, [] { ClickAt(100, 100, MouseButton::Left); }},
        {"right click", {}, [] { ClickAt(100, 100, MouseButton::Right); }},
        {"middle click", {}, [] { ClickAt(100, 100, MouseButton::Middle); }},
        {"4 to the right", {[] { MoveTo(100, 100); }}, [] { MoveTo(104, 100); }},
        {"2 right and 2 down", {[] { MoveTo(100, 100); }}, [] { MoveTo(102, 102); }},
        {"4 up", {[] { MoveTo(100, 100); }}, [] { MoveTo(100, 96); }},
        {"slow drift adds up",
         {[] { MoveTo(100, 100); }, [] { MoveTo(101, 100); }, [] { MoveTo(102, 101); }},
         [] { MoveTo(103, 101); }},
        {"WM_ACTIVATEAPP lost after the cursor moved",
         {[] { MoveTo(100, 100); }},
         [] {
             SetCursorPos(110, 100); // moves the cursor without a mouse message
             SendMessage(SaverHost.SaverWindowHandle, WM_ACTIVATEAPP, FALSE, 0);
         }},
        {"WM_ACTIVATE lost after the cursor moved",
         {[] { MoveTo(100, 100); }},
         [] {
             SetCursorPos(100, 96);
             SendMessage(SaverHost.SaverWindowHandle, WM_ACTIVATE, WA_INACTIVE, 0);
         }},
    };
    for (const InputCase& c : cases)
        EXPECT_EQ(EndOfRunWith(c), 500u) << c.name;
}

TEST_F(SaverInputTest, SmallMovementsAndOtherMessagesLeaveTheSaverRunning)
{
    auto systemCommandIgnored = [](WPARAM command) {
        return [command] {
            EXPECT_EQ(SendMessage(SaverHost.SaverWindowHandle, WM_SYSCOMMAND, command, 0), 0);
            PostMessage(SaverHost.SaverWindowHandle, WM_SYSCOMMAND, command, 0);
        };
    };
    const InputCase cases[] = {
        {"first movement, however far", {}, [] { MoveTo(600, 400); }},
        {"3 away", {[] { MoveTo(100, 100); }}, [] { MoveTo(102, 101); }},
        {"3 away after wandering",
         {[] { MoveTo(100, 100); }, [] { MoveTo(98, 100); }},
         [] { MoveTo(97, 100); }},
        {"key up", {}, [] { InputKeyUp(VK_SPACE); }},
        {"button up", {}, [] { InputMouseButton(MouseButton::Left, false); }},
        {"SC_SCREENSAVE", {}, systemCommandIgnored(SC_SCREENSAVE)},
        {"SC_CLOSE", {}, systemCommandIgnored(SC_CLOSE)},
        {"loss of activation at rest", {[] { MoveTo(100, 100); }}, [] { LoseActivation(); }},
        {"loss of activation as the first movement",
         {},
         [] {
             SetCursorPos(200, 200);
             LoseActivation();
         }},
        // The saver answers WM_NCACTIVATE(FALSE) with 0 and stays active.
        {"another program asks for the activation",
         {},
         [] {
             InputDeactivateApp();
             EXPECT_EQ(GetActiveWindow(), SaverHost.SaverWindowHandle);
         }},
    };
    for (const InputCase& c : cases)
        EXPECT_GE(EndOfRunWith(c), 1000u) << c.name;
}

TEST_F(SaverInputTest, ClickNudgesTheCursorUpAndRightOrUpAndLeftInTheCorner)
{
    struct Case {
        POINT pressed;
        POINT after;
    };
    const Case cases[] = {
        {{300, 200}, {301, 199}},
        {{639, 479}, {638, 478}}, // stopped on both axes: one to the left
        {{639, 100}, {639, 99}},  // stopped on x only: still to the right, clipped
        {{300, 479}, {301, 478}},
    };
    for (const Case& c : cases) {
        InputCase click{"click", {}, [c] { ClickAt(c.pressed.x, c.pressed.y); }};
        EXPECT_EQ(EndOfRunWith(click), 500u);
        POINT cursor{};
        GetCursorPos(&cursor);
        EXPECT_EQ(cursor.x, c.after.x) << c.pressed.x << "," << c.pressed.y;
        EXPECT_EQ(cursor.y, c.after.y) << c.pressed.x << "," << c.pressed.y;
    }
}

TEST_F(SaverInputTest, TheSaverRefusesToBeDeactivatedUntilACloseAttemptRuns)
{
    At(200, [] {
        HWND saver = SaverHost.SaverWindowHandle;
        EXPECT_EQ(SendMessage(saver, WM_NCACTIVATE, FALSE, 0), 0);
        SaverInput.closeInProgress = 1; // as while the unlock prompt is up
        EXPECT_NE(SendMessage(saver, WM_NCACTIVATE, FALSE, 0), 0);
        // Triggers are swallowed meanwhile, without default handling.
        EXPECT_EQ(SendMessage(saver, WM_KEYDOWN, VK_SPACE, 0), 0);
        SaverInput.closeInProgress = 0;
    });
    At(300, [] { PressKey(VK_SPACE); });
    EXPECT_EQ(RunSaver(), 0);
    EXPECT_EQ(endedAtMs, 300u);
}

// A protected saver whose gate cannot show its prompt refuses every attempt.
TEST_F(SaverInputTest, RefusedAttemptsKeepTheAnchorUnlessAMovementStartedThem)
{
    WriteSettings("PWProtected=1\n");
    InjectFailure(Failure::MakeProcInstance, 1, -1); // the F1 hook still gets its own
    At(100, [] { MoveTo(100, 100); });
    At(200, [] { PressKey(VK_SPACE); });
    At(250, [] {
        EXPECT_EQ(SaverInput.closeInProgress, 0);
        EXPECT_EQ(GetFocus(), SaverHost.SaverWindowHandle);
        EXPECT_EQ(SaverInput.mouseAnchorSet, 1);
        EXPECT_EQ(SaverInput.mouseAnchor.x, 100);
        MoveTo(104, 100); // 4 from the kept anchor: an attempt, refused
    });
    At(300, [] {
        EXPECT_EQ(SaverInput.mouseAnchorSet, 0);
        MoveTo(200, 200); // only a new anchor
    });
    At(350, [] {
        EXPECT_EQ(SaverInput.mouseAnchorSet, 1);
        EXPECT_EQ(SaverInput.mouseAnchor.x, 200);
    });
    At(400, [] { PostMessage(SaverHost.SaverWindowHandle, WM_CLOSE, 0, 0); });
    EXPECT_EQ(RunSaver(), 0);
    EXPECT_EQ(endedAtMs, 400u);
}
