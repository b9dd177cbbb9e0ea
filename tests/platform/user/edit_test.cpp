/*
 * Drives an EDIT control through window messages and checks its text, its selection and the
 * notifications its parent receives. A test makes a control with MakeEdit, feeds it WM_CHAR
 * through Type and WM_KEYDOWN through Key, then reads the result back with Text, Selection and
 * ChangeCount. Messages are sent, not posted, so each step is finished before the next begins.
 * Shift is the exception: it goes through the input queue and has to be pumped. The text buffer
 * behind the control is also tested by itself.
 */
#include "tests/platform/user/control_fixture.h"

#include "platform/user/edit_internal.h"
#include "platform/user/input.h"

#include <string>

namespace control_test {
namespace {

class EditTest : public ControlTest {
protected:
    // ES_AUTOHSCROLL is in the default style so that typed text is not refused for lack of width;
    // tests about width pass their own style. The 104 is the control's id, which the parent gets
    // back as wParam of WM_COMMAND.
    HWND MakeEdit(DWORD style = WS_BORDER | ES_AUTOHSCROLL, std::int16_t width = 120)
    {
        return Make("EDIT", "", style, width, 20, 104);
    }

    static void Type(HWND edit, const std::string& text)
    {
        // WM_CHAR goes in without a key press, so no key state or focus is involved. The unsigned
        // char cast keeps a character above 127 from being sign-extended in wParam.
        for (char c : text)
            SendMessage(edit, WM_CHAR, static_cast<unsigned char>(c), 0);
    }

    // The key state follows the input messages as they are taken.
    static void HoldShift(bool down)
    {
        if (down)
            InputKeyDown(VK_SHIFT);
        else
            InputKeyUp(VK_SHIFT);
        MSG message;
        // Draining the queue is what moves the key state; without it the WM_KEYDOWN that Key sends
        // next would still see the old Shift state. The filter is 0, so anything else waiting is
        // dispatched too.
        while (PeekMessage(&message, 0, 0, 0, PM_REMOVE))
            DispatchMessage(&message);
    }

    static void Key(HWND edit, WPARAM key, bool shift = false)
    {
        if (shift)
            HoldShift(true);
        // Sent straight to the control, so Shift must already be down and pumped here. It is
        // released afterwards, or it would turn later arrow keys into selecting ones.
        SendMessage(edit, WM_KEYDOWN, key, 0);
        if (shift)
            HoldShift(false);
    }

    static std::string Text(HWND edit)
    {
        // Holds 63 characters and the terminator. Tests with longer text compare WM_GETTEXTLENGTH
        // instead.
        char text[64] = {};
        SendMessage(edit, WM_GETTEXT, sizeof text, FarPointer(text));
        return text;
    }

    static std::pair<WORD, WORD> Selection(HWND edit)
    {
        // EM_GETSEL packs the start in the low word and the end, one past the last selected
        // character, in the high word. Equal values mean a bare caret.
        const auto sel = static_cast<DWORD>(SendMessage(edit, EM_GETSEL, 0, 0));
        return {LOWORD(sel), HIWORD(sel)};
    }

    // Counts from the parent's log, so clearing ParentLog.messages starts the count again.
    std::size_t ChangeCount(HWND edit) const
    {
        std::size_t count = 0;
        for (WORD code : Notifications(edit))
            count += code == EN_CHANGE ? 1 : 0;
        return count;
    }
};

TEST_F(EditTest, AsksTheDialogForCharactersArrowsAndSelection)
{
    // Compared for equality, so asking for more, such as Tab or all keys, would fail: those stay
    // with the dialog.
    EXPECT_EQ(SendMessage(MakeEdit(), WM_GETDLGCODE, 0, 0),
              DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS);
}

TEST_F(EditTest, TypingInsertsAtTheCaretAndEachChangeIsReported)
{
    const HWND edit = MakeEdit();
    Type(edit, "helo");
    // The caret goes from the end to hel|o, so the next "l" lands before the "o". Moving it is no
    // change: four characters and one more give the five EN_CHANGE below.
    Key(edit, VK_LEFT);
    Type(edit, "l");
    EXPECT_EQ(Text(edit), "hello");
    EXPECT_EQ(SendMessage(edit, WM_GETTEXTLENGTH, 0, 0), 5);
    EXPECT_EQ(ChangeCount(edit), 5u);
    EXPECT_EQ(Logged(WM_COMMAND).back().wParam, 104);
}

TEST_F(EditTest, BackspaceDeleteHomeAndEndEditAroundTheCaret)
{
    const HWND edit = MakeEdit();
    Type(edit, "abcdef");
    SendMessage(edit, WM_CHAR, VK_BACK, 0); // abcde|
    Key(edit, VK_HOME);
    Key(edit, VK_DELETE); // |bcde
    Key(edit, VK_RIGHT);
    Type(edit, "X"); // bX|cde
    Key(edit, VK_END);
    Type(edit, "!");
    EXPECT_EQ(Text(edit), "bXcde!");
    // Ten changes are expected so far: six typed, then Backspace, Delete, "X" and "!". Only the
    // difference matters, so the number itself is not checked.
    const std::size_t changes = ChangeCount(edit);
    Key(edit, VK_DELETE); // nothing after the caret
    Key(edit, VK_HOME);
    SendMessage(edit, WM_CHAR, VK_BACK, 0); // nothing before it
    EXPECT_EQ(ChangeCount(edit), changes) << "no change, no EN_CHANGE";
}

TEST_F(EditTest, ShiftSelectsAndTypingReplacesTheSelection)
{
    const HWND edit = MakeEdit();
    Type(edit, "abcdef");
    // The anchor stays at 6, where typing left the caret, while the caret moves to 5 and then 4.
    // "Z" then replaces "ef" and leaves the caret at 5, which is why Shift+Home selects 0 to 5.
    Key(edit, VK_LEFT, true);
    Key(edit, VK_LEFT, true);
    EXPECT_EQ(Selection(edit), std::make_pair(WORD{4}, WORD{6}));
    Type(edit, "Z");
    EXPECT_EQ(Text(edit), "abcdZ");
    Key(edit, VK_HOME, true);
    EXPECT_EQ(Selection(edit), std::make_pair(WORD{0}, WORD{5}));
    SendMessage(edit, WM_CHAR, VK_BACK, 0);
    EXPECT_EQ(Text(edit), "");
}

TEST_F(EditTest, SetSelectionClampsToTheText)
{
    const HWND edit = MakeEdit();
    Type(edit, "abc");
    // Start and end travel in lParam, low word first. The end 0xFFFF is cut to the length 3, so
    // Delete takes "bc".
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(1, 0xFFFF));
    EXPECT_EQ(Selection(edit), std::make_pair(WORD{1}, WORD{3}));
    Key(edit, VK_DELETE);
    EXPECT_EQ(Text(edit), "a");
}

TEST_F(EditTest, LimitRefusesCharactersBeyondIt)
{
    const HWND edit = MakeEdit(WS_BORDER | ES_AUTOHSCROLL, 400);
    SendMessage(edit, EM_LIMITTEXT, 20, 0);
    Type(edit, std::string(25, 'a'));
    EXPECT_EQ(SendMessage(edit, WM_GETTEXTLENGTH, 0, 0), 20);
    EXPECT_EQ(ChangeCount(edit), 20u) << "a refused character changes nothing";
    // With all of it selected, a character replaces the lot.
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 20));
    // The selection is taken out before the limit is applied: 20 - 20 + 1 = 1 character, well
    // within it. Checking the limit first would refuse the "b".
    Type(edit, "b");
    EXPECT_EQ(Text(edit), "b");
}

TEST_F(EditTest, DefaultLimitIsThirtyThousand)
{
    const HWND edit = MakeEdit();
    const std::string full(30000, 'x');
    SendMessage(edit, WM_SETTEXT, 0, FarPointer(full.c_str()));
    // The caret is put at the end with nothing selected, so that "y" would have to add a character
    // and not replace one.
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(30000, 30000));
    Type(edit, "y");
    EXPECT_EQ(SendMessage(edit, WM_GETTEXTLENGTH, 0, 0), 30000);
    // Down to 29999, so one more character fits again. This shows the limit is exactly 30000 and
    // that the refusal above was not for another reason.
    SendMessage(edit, WM_CHAR, VK_BACK, 0);
    Type(edit, "y");
    EXPECT_EQ(SendMessage(edit, WM_GETTEXTLENGTH, 0, 0), 30000);
}

TEST_F(EditTest, SetTextReplacesTheTextAndReportsAChange)
{
    const HWND edit = MakeEdit();
    Type(edit, "old");
    // Drops the three EN_CHANGE from typing "old", leaving only what WM_SETTEXT causes.
    ParentLog.messages.clear();
    EXPECT_EQ(SendMessage(edit, WM_SETTEXT, 0, FarPointer("")), TRUE);
    EXPECT_EQ(Text(edit), "");
    EXPECT_EQ(ChangeCount(edit), 1u) << "emptying counts as a change";
    SendMessage(edit, WM_SETTEXT, 0, FarPointer("new"));
    EXPECT_EQ(Selection(edit), std::make_pair(WORD{0}, WORD{0}));
}

TEST_F(EditTest, GetTextFitsTheCallersBuffer)
{
    const HWND edit = MakeEdit();
    Type(edit, "abcdef");
    // Filled with '?' so that a missing terminator would show. The size given includes the
    // terminator, the returned 3 does not.
    char small[4] = {'?', '?', '?', '?'};
    EXPECT_EQ(SendMessage(edit, WM_GETTEXT, sizeof small, FarPointer(small)), 3);
    EXPECT_STREQ(small, "abc");
}

TEST_F(EditTest, DisabledEditTakesNoInput)
{
    const HWND edit = MakeEdit(WS_BORDER | WS_DISABLED);
    // These messages bypass the input queue, which would not deliver to a disabled window anyway,
    // so the refusal must come from the control itself.
    Type(edit, "abc");
    Key(edit, VK_LEFT);
    EXPECT_EQ(Text(edit), "");
    SendMessage(edit, WM_SETTEXT, 0, FarPointer("42"));
    EXPECT_EQ(Text(edit), "42") << "the program still sets it";
}

TEST_F(EditTest, PasswordEditKeepsItsTextFromOutsideItsDialog)
{
    const HWND edit = MakeEdit(WS_BORDER | ES_PASSWORD);
    Type(edit, "secret");
    EXPECT_EQ(Text(edit), "");
    // The length is still told, which proves the text is there and WM_GETTEXT held it back.
    EXPECT_EQ(SendMessage(edit, WM_GETTEXTLENGTH, 0, 0), 6);
}

TEST_F(EditTest, WithoutAutoScrollALineTakesOnlyWhatFits)
{
    const HWND narrow = MakeEdit(WS_BORDER, 40);
    Type(narrow, std::string(40, 'W'));
    const LRESULT kept = SendMessage(narrow, WM_GETTEXTLENGTH, 0, 0);
    // Only loose bounds, because the number that fits depends on the font: some of the 40 fit, but
    // 40 pixels cannot hold them all.
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, 40);
    const HWND scrolling = MakeEdit(WS_BORDER | ES_AUTOHSCROLL, 40);
    Type(scrolling, std::string(40, 'W'));
    EXPECT_EQ(SendMessage(scrolling, WM_GETTEXTLENGTH, 0, 0), 40);
}

TEST_F(EditTest, ClickPlacesTheCaretAndDragSelects)
{
    const HWND edit = MakeEdit();
    Type(edit, "abcdef");
    SendMessage(edit, WM_LBUTTONDOWN, MK_LBUTTON, Point(0, 5));
    EXPECT_EQ(Selection(edit), std::make_pair(WORD{0}, WORD{0}));
    EXPECT_EQ(GetFocus(), edit);
    // x = 110 lies beyond the end of the six letters, so the caret goes to 6 while the anchor
    // stays at 0, where the button went down. The release must also give up the capture.
    SendMessage(edit, WM_MOUSEMOVE, MK_LBUTTON, Point(110, 5));
    SendMessage(edit, WM_LBUTTONUP, 0, Point(110, 5));
    EXPECT_EQ(Selection(edit), std::make_pair(WORD{0}, WORD{6}));
    EXPECT_EQ(GetCapture(), 0);
}

TEST_F(EditTest, CreationTextStaysWithTheEditAlone)
{
    // Created directly because MakeEdit passes an empty text, and here the text given at creation
    // is the point.
    const HWND edit = CreateWindowEx(0, "EDIT", "hidden", WS_CHILD | WS_VISIBLE | ES_PASSWORD, 0, 0,
                                     100, 20, parent, 104, 0, nullptr);
    EXPECT_EQ(SendMessage(edit, WM_GETTEXTLENGTH, 0, 0), 6);
    char title[16] = {};
    // Calling DefWindowProc passes over the control's own procedure and reads the title kept by
    // the window itself.
    EXPECT_EQ(DefWindowProc(edit, WM_GETTEXT, sizeof title, FarPointer(title)), 0)
        << "the window's own title never holds it";
}

TEST_F(EditTest, TextBufferWipesWhatItGivesUp)
{
    EditText text;
    text.Assign("secret", 6);
    // The pointer is taken before the erasing and read afterwards, so the test relies on Erase and
    // Clear keeping the same storage. Erase(2, 4) drops the four bytes of "cret" and leaves "se".
    const char* bytes = text.Data();
    text.Erase(2, 4);
    EXPECT_EQ(std::string(bytes, 2), "se");
    EXPECT_EQ(std::string(bytes + 2, 4), std::string(4, '\0'));
    text.Clear();
    EXPECT_EQ(std::string(bytes, 2), std::string(2, '\0'));
}

TEST_F(EditTest, FocusChangesAreReported)
{
    const HWND edit = MakeEdit();
    SetFocus(edit);
    SetFocus(parent);
    EXPECT_EQ(Notifications(edit), (std::vector<WORD>{EN_SETFOCUS, EN_KILLFOCUS}));
}

} // namespace
} // namespace control_test
