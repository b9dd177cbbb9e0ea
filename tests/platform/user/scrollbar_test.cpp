/*
 * Drives a horizontal scroll bar control with mouse and keyboard messages and checks the
 * WM_HSCROLL messages its parent receives. Each test starts from the range 0..60 and the position
 * 30. The bar runs a loop of its own while the button is down, so the messages that end it must be
 * queued or scheduled before the press is sent. The bar only reports: moving it is left to the
 * parent, which here merely logs, so dragging leaves the position alone.
 */
#include "platform/user/scripted_input.h"
#include "tests/platform/user/control_fixture.h"

namespace control_test {
namespace {

// A bar 120 x 20: arrows 0..19 and 100..119; the thumb, 20 wide, has its
// left edge at 19 + position * 62 / 60, so at 50 for the position 30.
class ScrollBarTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        bar = Make("SCROLLBAR", "", SBS_HORZ, 120, 20, 1010);
        SetScrollRange(bar, SB_CTL, 0, 60, FALSE);
        SetScrollPos(bar, SB_CTL, 30, TRUE); // thumb at 50..69
    }

    // The mouse goes down at `downX`, moves through `moves`, and comes up at
    // the last place: the bar's own loop reads the posted messages.
    void Press(int downX, std::vector<int> moves = {})
    {
        int last = downX;
        for (int x : moves) {
            PostMessage(bar, WM_MOUSEMOVE, MK_LBUTTON, Point(x, 10));
            last = x;
        }
        // Posted before the press is sent, because SendMessage comes back only when the bar's loop
        // has ended. With no button-up waiting in the queue, that loop would have nothing to end
        // it. Without moves the button comes up at `downX`.
        PostMessage(bar, WM_LBUTTONUP, 0, Point(last, 10));
        SendMessage(bar, WM_LBUTTONDOWN, MK_LBUTTON, Point(downX, 10));
    }

    // (code, low word of lParam) of every WM_HSCROLL, checking that each
    // carries the bar's handle in its high word.
    std::vector<std::pair<WPARAM, WORD>> Scrolls() const
    {
        std::vector<std::pair<WPARAM, WORD>> scrolls;
        for (const ParentMessage& m : Logged(WM_HSCROLL)) {
            EXPECT_EQ(HIWORD(static_cast<DWORD>(m.lParam)), bar);
            scrolls.emplace_back(m.wParam, LOWORD(static_cast<DWORD>(m.lParam)));
        }
        return scrolls;
    }

    // Goes through Scrolls, so the check of the handle in lParam applies here too.
    std::vector<WPARAM> Codes() const
    {
        std::vector<WPARAM> codes;
        for (const auto& scroll : Scrolls())
            codes.push_back(scroll.first);
        return codes;
    }

    HWND bar = 0;
};

TEST_F(ScrollBarTest, PositionIsClampedToTheRangeAndTheOldOneReturned)
{
    // The return value is the position before the call: 30 first, then 60, which is what 100 was
    // clamped to.
    EXPECT_EQ(SetScrollPos(bar, SB_CTL, 100, TRUE), 30);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 60);
    EXPECT_EQ(SetScrollPos(bar, SB_CTL, -5, TRUE), 60);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0);
    SetScrollPos(bar, SB_CTL, 50, TRUE);
    SetScrollRange(bar, SB_CTL, 1, 10, FALSE);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 10) << "a narrower range takes the position in";
    // Set to -1 so that a call that wrote nothing would show up.
    std::int16_t minimum = -1;
    std::int16_t maximum = -1;
    GetScrollRange(bar, SB_CTL, &minimum, &maximum);
    EXPECT_EQ(minimum, 1);
    EXPECT_EQ(maximum, 10);
}

TEST_F(ScrollBarTest, OnlyTheControlFormExists)
{
    // SB_HORZ asks for a window's built-in bar, which even a scroll bar control doesn't have, and
    // SB_CTL on a window that is no scroll bar answers 0 as well.
    EXPECT_EQ(SetScrollPos(bar, SB_HORZ, 5, TRUE), 0);
    EXPECT_EQ(GetScrollPos(bar, SB_HORZ), 0);
    EXPECT_EQ(GetScrollPos(parent, SB_CTL), 0);
    std::int16_t minimum = -1;
    std::int16_t maximum = -1;
    GetScrollRange(parent, SB_CTL, &minimum, &maximum);
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, 0);
}

struct ClickCase {
    int x;
    WPARAM code;
};

TEST_F(ScrollBarTest, ArrowsAndTroughReportTheirStepAndTheBarStaysPut)
{
    // With the thumb at 50..69, x 30 falls in the trough left of it (20..49) and x 90 in the
    // trough right of it (70..99). These places hold for the whole loop only because no click
    // moves the thumb.
    const ClickCase cases[] = {
        {5, SB_LINEUP}, {115, SB_LINEDOWN}, {30, SB_PAGEUP}, {90, SB_PAGEDOWN}};
    for (const ClickCase& c : cases) {
        ParentLog.messages.clear();
        Press(c.x);
        EXPECT_EQ(Codes(), (std::vector<WPARAM>{c.code, SB_ENDSCROLL})) << "x " << c.x;
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), 30) << "the parent moves the bar, not the bar";
        EXPECT_EQ(GetCapture(), 0);
    }
}

TEST_F(ScrollBarTest, ThumbDragTracksThenReportsTheFinalPosition)
{
    // The thumb is gripped 5 pixels from its left edge. The move to 62 puts that edge at 57, a
    // position of about 36; the move to 95 would put it at 90, past its last place at 19 + 62 =
    // 81, so the position stops at 60.
    Press(55, {62, 95});
    const auto scrolls = Scrolls();
    ASSERT_EQ(scrolls.size(), 4u);
    EXPECT_EQ(scrolls[0].first, SB_THUMBTRACK);
    EXPECT_EQ(scrolls[1].first, SB_THUMBTRACK);
    EXPECT_GT(scrolls[1].second, scrolls[0].second);
    EXPECT_EQ(scrolls[1].second, 60) << "dragged to the right end";
    EXPECT_EQ(scrolls[2], std::make_pair(SB_THUMBPOSITION, WORD{60}));
    EXPECT_EQ(scrolls[3].first, SB_ENDSCROLL);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 30);
}

TEST_F(ScrollBarTest, ThumbReleasedWhereItWasReportsThatPosition)
{
    // With no move in between there is no SB_THUMBTRACK, just the final report with the unchanged
    // 30.
    Press(60);
    EXPECT_EQ(Scrolls(),
              (std::vector<std::pair<WPARAM, WORD>>{{SB_THUMBPOSITION, 30}, {SB_ENDSCROLL, 0}}));
}

TEST_F(ScrollBarTest, HeldArrowRepeatsOnItsTimer)
{
    // The release is scheduled rather than posted at once, so that a second of virtual time passes
    // inside the bar's loop and its repeat timer can fire.
    ScheduleAt(GetTickCount() + 1000, [this] { PostMessage(bar, WM_LBUTTONUP, 0, Point(5, 10)); });
    POINT cursor{5, 10}; // over the left arrow
    ClientToScreen(bar, &cursor);
    SetCursorPos(cursor.x, cursor.y);
    SendMessage(bar, WM_LBUTTONDOWN, MK_LBUTTON, Point(5, 10));
    const auto codes = Codes();
    // The least that shows a repeat: the first step, one more, and the end.
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(codes.front(), SB_LINEUP);
    EXPECT_EQ(codes[1], SB_LINEUP) << "repeated while held";
    EXPECT_EQ(codes.back(), SB_ENDSCROLL);
}

struct KeyCase {
    WPARAM key;
    WPARAM code;
};

TEST_F(ScrollBarTest, KeysReportTheirCodesEachFollowedByEndScroll)
{
    const KeyCase cases[] = {{VK_LEFT, SB_LINEUP},   {VK_RIGHT, SB_LINEDOWN}, {VK_PRIOR, SB_PAGEUP},
                             {VK_NEXT, SB_PAGEDOWN}, {VK_HOME, SB_LEFT},      {VK_END, SB_RIGHT}};
    for (const KeyCase& c : cases) {
        ParentLog.messages.clear();
        SendMessage(bar, WM_KEYDOWN, c.key, 0);
        EXPECT_EQ(Codes(), (std::vector<WPARAM>{c.code, SB_ENDSCROLL})) << "key " << c.key;
    }
    EXPECT_EQ(SendMessage(bar, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
}

TEST_F(ScrollBarTest, DisabledBarReportsNothing)
{
    EnableWindow(bar, FALSE);
    // One press on an arrow and one on the thumb, since the two take different ways through an
    // enabled bar.
    Press(5);
    Press(60);
    SendMessage(bar, WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_TRUE(Logged(WM_HSCROLL).empty());
}

struct FilterLogRecord {
    std::vector<std::int16_t> codes;
};

// Global because a hook is a plain function and can't capture anything.
FilterLogRecord FilterLog;

LRESULT RecordingFilter(std::int16_t code, WPARAM, LPARAM)
{
    FilterLog.codes.push_back(code);
    // Zero lets the message go on to be handled; any other value would tell the loop that the
    // filter has dealt with it, the button-up included.
    return 0;
}

TEST_F(ScrollBarTest, TrackingLoopPassesItsMessagesThroughTheFilter)
{
    FilterLog.codes.clear();
    SetWindowsHook(WH_MSGFILTER, RecordingFilter);
    Press(5);
    // Removed before the first ASSERT, which leaves the test on failure and would otherwise keep
    // the hook in place for later tests.
    UnhookWindowsHook(WH_MSGFILTER, RecordingFilter);
    ASSERT_FALSE(FilterLog.codes.empty());
    for (std::int16_t code : FilterLog.codes)
        EXPECT_EQ(code, MSGF_SCROLLBAR);
}

} // namespace
} // namespace control_test
