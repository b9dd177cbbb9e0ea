// The "EDIT" class: a single line of text with a caret and a selection,
// a limit on its length, and the password style that shows one '*' per
// character and hands its text only to its own dialog's code.
#include "platform/user/control_classes.h"
#include "platform/user/dialog.h"
#include "platform/user/dialog_internal.h"
#include "platform/user/edit_internal.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace {

// Runs the "EDIT" window class: EditWindowProc passes messages to small functions that work on the
// EditState kept for each window in EditClass. Changes to the text end in TextChanged, which tells
// the parent, while plain caret moves go through MoveCaret and send no EN_CHANGE. Both leave the
// caret and the anchor as indexes no greater than the text's size, which the selection arithmetic
// and the drawing rely on. A state is made at WM_NCCREATE and dropped at WM_NCDESTROY, when its
// text is wiped.
struct EditClassRecord {
    std::unordered_map<HWND, std::unique_ptr<EditState>> states;
};

EditClassRecord EditClass;

// Creates an empty state when the window has none, so callers needn't check. The reference holds
// until the entry is erased or replaced.
EditState& StateOf(HWND edit)
{
    std::unique_ptr<EditState>& state = EditClass.states[edit];
    if (state == nullptr)
        state = std::make_unique<EditState>();
    return *state;
}

void Redraw(HWND edit)
{
    InvalidateRect(edit, nullptr, TRUE);
}

// SendMessage runs the parent's handler before returning, and that handler may change this edit.
// Callers therefore notify last, when the state is already consistent. The low word of lParam
// carries the handle and the high word the code.
void Notify(HWND edit, WORD code)
{
    SendMessage(GetParent(edit), WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(edit)),
                MAKELPARAM(edit, code));
}

void MoveCaret(HWND edit, EditState& state, std::size_t to, bool extend)
{
    // Clamping lets callers ask for one past the end: in a text of 5, Right at caret 5 asks for 6
    // and stays at 5.
    state.caret = std::min(to, state.text.Size());
    // Without `extend` the anchor follows the caret, which empties the selection; with it the
    // anchor stays and the selection grows or shrinks.
    if (!extend)
        state.anchor = state.caret;
    ScrollToCaret(edit, state);
    Redraw(edit);
}

// Changes of the text end here: the caret is placed, the view follows and
// the parent hears EN_CHANGE.
void TextChanged(HWND edit, EditState& state, std::size_t caret)
{
    // Not clamped here, so callers must pass an index within the new text.
    state.caret = caret;
    state.anchor = caret;
    ScrollToCaret(edit, state);
    Redraw(edit);
    Notify(edit, EN_CHANGE);
}

// Returns whether anything was removed, and leaves redrawing and EN_CHANGE to the caller. With
// caret 2 and anchor 5 it erases 3 characters from 2 and puts both at 2.
bool DeleteSelection(EditState& state)
{
    const std::size_t start = SelectionStart(state);
    const std::size_t count = SelectionEnd(state) - start;
    if (count == 0)
        return false;
    state.text.Erase(start, count);
    state.caret = start;
    state.anchor = start;
    return true;
}

// A character beyond the limit (or beyond the room of a line without
// ES_AUTOHSCROLL) is refused and changes nothing.
void TypeCharacter(HWND edit, char character)
{
    EditState& state = StateOf(edit);
    // The size after the character has replaced the selection: 10 characters with 4 selected
    // become 7, so typing over a selection works even at the limit.
    const std::size_t newSize =
        state.text.Size() - (SelectionEnd(state) - SelectionStart(state)) + 1;
    // Both tests come before DeleteSelection, because a refused character must leave the selection
    // standing.
    if (newSize > state.limit || !Fits(edit, state, character))
        return;
    DeleteSelection(state);
    // DeleteSelection has moved the caret to the selection's start, which is where the character
    // belongs.
    state.text.Insert(state.caret, &character, 1);
    TextChanged(edit, state, state.caret + 1);
}

void Backspace(HWND edit)
{
    EditState& state = StateOf(edit);
    if (!DeleteSelection(state)) {
        // Nothing lies before the caret, so the parent gets no EN_CHANGE.
        if (state.caret == 0)
            return;
        state.text.Erase(state.caret - 1, 1);
        --state.caret;
    }
    TextChanged(edit, state, state.caret);
}

void Delete(HWND edit)
{
    EditState& state = StateOf(edit);
    if (!DeleteSelection(state)) {
        // At the end of the text there is nothing to erase and no change to report.
        if (state.caret >= state.text.Size())
            return;
        state.text.Erase(state.caret, 1);
    }
    TextChanged(edit, state, state.caret);
}

void Character(HWND edit, WPARAM character)
{
    if (!IsWindowEnabled(edit))
        return;
    // Backspace arrives as a character below 0x20, so it is tested before the printable range.
    // Other control codes such as Tab and Enter are dropped, as is 0x7F; the Delete key is handled
    // in KeyDown.
    if (character == VK_BACK)
        Backspace(edit);
    else if (character >= 0x20 && character != 0x7F && character <= 0xFF)
        TypeCharacter(edit, static_cast<char>(character));
}

// Left and Right without Shift first collapse a selection to its side.
void KeyDown(HWND edit, WPARAM key)
{
    if (!IsWindowEnabled(edit))
        return;
    EditState& state = StateOf(edit);
    // GetKeyState sets the high bit while a key is down, which makes the result negative.
    const bool extend = GetKeyState(VK_SHIFT) < 0;
    const bool selection = state.caret != state.anchor;
    switch (key) {
    // With 2 to 5 selected, Left goes to 2 wherever the caret was. The test for a caret above 0 is
    // needed because 0 - 1 would wrap to a huge index, which MoveCaret would clamp to the end.
    case VK_LEFT:
        if (selection && !extend)
            MoveCaret(edit, state, SelectionStart(state), false);
        else if (state.caret > 0)
            MoveCaret(edit, state, state.caret - 1, extend);
        break;
    // No test for the end is needed here, since MoveCaret clamps caret + 1.
    case VK_RIGHT:
        if (selection && !extend)
            MoveCaret(edit, state, SelectionEnd(state), false);
        else
            MoveCaret(edit, state, state.caret + 1, extend);
        break;
    case VK_HOME:
        MoveCaret(edit, state, 0, extend);
        break;
    case VK_END:
        MoveCaret(edit, state, state.text.Size(), extend);
        break;
    case VK_DELETE:
        Delete(edit);
        break;
    default:
        break;
    }
}

// A null pointer empties the text. The limit isn't applied: it holds back typing, not text set by
// the program.
LRESULT SetText(HWND edit, LPARAM lParam)
{
    const char* text = FarPointerAs<const char>(lParam);
    EditState& state = StateOf(edit);
    state.text.Assign(text != nullptr ? text : "", text != nullptr ? std::strlen(text) : 0);
    state.firstShown = 0;
    TextChanged(edit, state, 0);
    return TRUE;
}

// A password goes only to the code of the edit's own dialog.
LRESULT GetText(HWND edit, WPARAM size, LPARAM lParam)
{
    char* out = FarPointerAs<char>(lParam);
    if (out == nullptr || size == 0)
        return 0;
    const EditState& state = StateOf(edit);
    // One byte is kept for the terminator: with size 5, "abcdef" yields "abcd" and the result 4.
    std::size_t count = std::min<std::size_t>(state.text.Size(), size - 1u);
    if (IsPassword(edit) && !InsideDialogProcedure(GetParent(edit)))
        count = 0;
    // Data() is null for an edit that never held text, and memcpy must not be given a null pointer
    // even for zero bytes.
    if (count > 0)
        std::memcpy(out, state.text.Data(), count);
    out[count] = '\0';
    return static_cast<LRESULT>(count);
}

// The low word becomes the anchor and the high word the caret, each clamped to the text. Words 0
// and 0xFFFF on a text of 5 select 0 to 5. Passing `extend` keeps MoveCaret from overwriting the
// anchor just set.
void SetSelection(HWND edit, LPARAM lParam)
{
    EditState& state = StateOf(edit);
    const std::size_t size = state.text.Size();
    state.anchor = std::min<std::size_t>(LOWORD(static_cast<DWORD>(lParam)), size);
    MoveCaret(edit, state, HIWORD(static_cast<DWORD>(lParam)), true);
}

// Gives the lower index in the low word whichever way the selection was made: after setting 5 and
// 2 it reports 2 and 5.
LRESULT GetSelection(HWND edit)
{
    const EditState& state = StateOf(edit);
    return MAKELPARAM(static_cast<WORD>(SelectionStart(state)),
                      static_cast<WORD>(SelectionEnd(state)));
}

// Zero restores the default limit. Text already longer than the new limit is kept.
void SetLimit(HWND edit, WPARAM limit)
{
    StateOf(edit).limit = limit == 0 ? defaultEditLimit : limit;
}

void SetFocused(HWND edit, bool focused)
{
    EditState& state = StateOf(edit);
    state.focused = focused;
    // Losing the focus in mid-drag ends the drag; otherwise later mouse moves would go on
    // selecting and the capture would stay here.
    if (!focused && state.mouseDown) {
        state.mouseDown = false;
        ReleaseCapture();
    }
    Redraw(edit);
    Notify(edit, focused ? EN_SETFOCUS : EN_KILLFOCUS);
}

void MouseDown(HWND edit, LPARAM point)
{
    if (!IsWindowEnabled(edit))
        return;
    // SetFocus can run the parent's EN_SETFOCUS handler, so the state is fetched after it.
    if (GetFocus() != edit)
        SetFocus(edit);
    EditState& state = StateOf(edit);
    state.mouseDown = true;
    // The capture keeps moves and the button's release coming here when the pointer leaves the
    // control.
    SetCapture(edit);
    MoveCaret(edit, state, CaretAt(edit, state, point), GetKeyState(VK_SHIFT) < 0);
}

void MouseMove(HWND edit, LPARAM point)
{
    EditState& state = StateOf(edit);
    // The anchor stays where the press put it. A point left of the view gives the first shown
    // character.
    if (state.mouseDown)
        MoveCaret(edit, state, CaretAt(edit, state, point), true);
}

void MouseUp(HWND edit)
{
    EditState& state = StateOf(edit);
    // A release without a press here, as after a click on a disabled edit, must not give up a
    // capture that this edit didn't take.
    if (!state.mouseDown)
        return;
    state.mouseDown = false;
    ReleaseCapture();
}

// The edit keeps its text to itself from the start: the window's own title
// is never set, so a password is held in one place only.
LRESULT Create(HWND edit, LPARAM lParam)
{
    // Assigning replaces whatever entry the handle may already have, so a new window starts empty.
    EditClass.states[edit] = std::make_unique<EditState>();
    const auto* create = FarPointerAs<const CREATESTRUCT>(lParam);
    // The name may be an integer resource id instead of a pointer, and strlen must not read
    // through that.
    if (create != nullptr && create->lpszName != nullptr && !IsIntResource(create->lpszName))
        StateOf(edit).text.Assign(create->lpszName, std::strlen(create->lpszName));
    return TRUE;
}

} // namespace

LRESULT EditWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCCREATE:
        return Create(window, lParam);
    // The last message a window receives, so no later one needs the state.
    case WM_NCDESTROY:
        EditClass.states.erase(window);
        return DefWindowProc(window, message, wParam, lParam);
    // Tells the dialog's keyboard handling to leave characters and arrow keys to the edit, and
    // that it understands EM_SETSEL.
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_CHAR:
        Character(window, wParam);
        return 0;
    case WM_KEYDOWN:
        KeyDown(window, wParam);
        return 0;
    case WM_SETTEXT:
        return SetText(window, lParam);
    case WM_GETTEXT:
        return GetText(window, wParam, lParam);
    // The terminator isn't counted, so a buffer for WM_GETTEXT needs one byte more.
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(StateOf(window).text.Size());
    case EM_LIMITTEXT:
        SetLimit(window, wParam);
        return 0;
    case EM_GETSEL:
        return GetSelection(window);
    case EM_SETSEL:
        SetSelection(window, lParam);
        return 0;
    case WM_SETFOCUS:
        SetFocused(window, true);
        return 0;
    case WM_KILLFOCUS:
        SetFocused(window, false);
        return 0;
    case WM_LBUTTONDOWN:
        MouseDown(window, lParam);
        return 0;
    case WM_MOUSEMOVE:
        MouseMove(window, lParam);
        return 0;
    case WM_LBUTTONUP:
        MouseUp(window);
        return 0;
    case WM_ENABLE:
        Redraw(window);
        return 0;
    case WM_ERASEBKGND:
        return 1; // the paint covers the whole control
    case WM_PAINT:
        PaintEdit(window, StateOf(window));
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

// Dropping the states wipes their texts. A window still alive would get an empty state at its next
// message.
void ResetEditClass()
{
    EditClass = EditClassRecord{};
}
