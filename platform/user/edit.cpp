// The "EDIT" class: a single line of text with a caret and a selection,
// a limit on its length, and the password style that shows one '*' per
// character and hands its text only to its own dialog's code.
#include "platform/user/control_classes.h"
#include "platform/user/dialog.h"
#include "platform/user/dialog_internal.h"
#include "platform/user/edit_internal.h"

#include <algorithm>
#include <cstring>

namespace {

EditState* StateOf(HWND edit)
{
    return ControlStateOf<EditState>(edit);
}

void Redraw(HWND edit)
{
    InvalidateRect(edit, nullptr, TRUE);
}

// The parent gets the control id in wParam, and in lParam the edit's handle in the low word with
// the notification code in the high word.
void Notify(HWND edit, WORD code)
{
    SendMessage(GetParent(edit), WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(edit)),
                MAKELPARAM(edit, code));
}

// The target is clamped to the text, so callers may pass a position beyond the end: Right at the
// end of 5 characters asks for 6 and stays at 5. Without `extend` the anchor joins the caret,
// which drops the selection.
void MoveCaret(HWND edit, EditState& state, std::size_t to, bool extend)
{
    state.caret = std::min(to, state.text.Size());
    if (!extend)
        state.anchor = state.caret;
    ScrollToCaret(edit, state);
    Redraw(edit);
}

// Changes of the text end here: the caret is placed, the view follows and
// the parent hears EN_CHANGE.
void TextChanged(HWND edit, EditState& state, std::size_t caret)
{
    state.caret = caret;
    state.anchor = caret;
    ScrollToCaret(edit, state);
    Redraw(edit);
    // Sent last because the parent's handler runs inside this call and may change or destroy the
    // edit. The callers do not touch `state` after TextChanged either.
    Notify(edit, EN_CHANGE);
}

// Tells whether there was a selection to remove. It neither scrolls, redraws nor notifies; callers
// finish with TextChanged, so replacing a selection by typing sends a single EN_CHANGE.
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
void TypeCharacter(HWND edit, EditState& state, char character)
{
    // The character replaces the selection, so the selected part does not count. With a limit of
    // 10, a full text of 10 with 4 selected gives 10 - 4 + 1 = 7 and is accepted; with nothing
    // selected it gives 11 and is refused. The test comes before the deletion so that a refusal
    // leaves the selection in place.
    const std::size_t newSize =
        state.text.Size() - (SelectionEnd(state) - SelectionStart(state)) + 1;
    if (newSize > state.limit || !Fits(edit, state, character))
        return;
    DeleteSelection(state);
    state.text.Insert(state.caret, &character, 1);
    TextChanged(edit, state, state.caret + 1);
}

void Backspace(HWND edit, EditState& state)
{
    if (!DeleteSelection(state)) {
        // Nothing lies before the caret, so the text is unchanged and no EN_CHANGE is sent.
        if (state.caret == 0)
            return;
        state.text.Erase(state.caret - 1, 1);
        --state.caret;
    }
    TextChanged(edit, state, state.caret);
}

void Delete(HWND edit, EditState& state)
{
    if (!DeleteSelection(state)) {
        if (state.caret >= state.text.Size())
            return;
        // The character after the caret goes, so the caret keeps its position, unlike in
        // Backspace.
        state.text.Erase(state.caret, 1);
    }
    TextChanged(edit, state, state.caret);
}

void Character(HWND edit, EditState& state, WPARAM character)
{
    if (!IsWindowEnabled(edit))
        return;
    // Backspace arrives here as a character, while Delete is handled as a key in KeyDown. Other
    // control codes, such as Tab (9) or Enter (13), are dropped, and so is 0x7F.
    if (character == VK_BACK)
        Backspace(edit, state);
    else if (character >= 0x20 && character != 0x7F && character <= 0xFF)
        TypeCharacter(edit, state, static_cast<char>(character));
}

// Left and Right without Shift first collapse a selection to its side.
void KeyDown(HWND edit, EditState& state, WPARAM key)
{
    if (!IsWindowEnabled(edit))
        return;
    const bool extend = GetKeyState(VK_SHIFT) < 0;
    const bool selection = state.caret != state.anchor;
    switch (key) {
    case VK_LEFT:
        // With the anchor at 2 and the caret at 5, Left goes to 2 and Right to 5, whichever end
        // the caret was on. With Shift the caret moves by one and the anchor stays.
        if (selection && !extend)
            MoveCaret(edit, state, SelectionStart(state), false);
        else if (state.caret > 0)
            MoveCaret(edit, state, state.caret - 1, extend);
        break;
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
        Delete(edit, state);
        break;
    default:
        break;
    }
}

// A null pointer empties the text. The length limit is not consulted here, and the parent hears
// EN_CHANGE just as it does after typing.
LRESULT SetText(HWND edit, EditState& state, LPARAM lParam)
{
    const char* text = FarPointerAs<const char>(lParam);
    state.text.Assign(text != nullptr ? text : "", text != nullptr ? std::strlen(text) : 0);
    state.firstShown = 0;
    TextChanged(edit, state, 0);
    return TRUE;
}

// A password goes only to the code of the edit's own dialog.
LRESULT GetText(HWND edit, const EditState& state, WPARAM size, LPARAM lParam)
{
    char* out = FarPointerAs<char>(lParam);
    if (out == nullptr || size == 0)
        return 0;
    // `size` counts the terminating zero: a buffer of 5 gets at most 4 characters. The zero is
    // written even when a password is withheld, so the caller then reads an empty string.
    std::size_t count = std::min<std::size_t>(state.text.Size(), size - 1u);
    if (IsPassword(edit) && !InsideDialogProcedure(GetParent(edit)))
        count = 0;
    if (count > 0)
        std::memcpy(out, state.text.Data(), count);
    out[count] = '\0';
    return static_cast<LRESULT>(count);
}

// The low word becomes the anchor and the high word the caret, both clamped to the text. On 5
// characters, a low word of 0 and a high word of 0xFFFF select everything, with the caret at 5.
void SetSelection(HWND edit, EditState& state, LPARAM lParam)
{
    const std::size_t size = state.text.Size();
    state.anchor = std::min<std::size_t>(LOWORD(static_cast<DWORD>(lParam)), size);
    MoveCaret(edit, state, HIWORD(static_cast<DWORD>(lParam)), true);
}

LRESULT GetSelection(const EditState& state)
{
    return MAKELPARAM(static_cast<WORD>(SelectionStart(state)),
                      static_cast<WORD>(SelectionEnd(state)));
}

// 0 restores the default limit. Text already longer than the new limit is not cut; it only stops
// further typing.
void SetLimit(EditState& state, WPARAM limit)
{
    state.limit = limit == 0 ? defaultEditLimit : limit;
}

void SetFocused(HWND edit, EditState& state, bool focused)
{
    state.focused = focused;
    // Losing the focus in the middle of a drag ends the drag; otherwise later mouse moves would go
    // on extending the selection.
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
    if (GetFocus() != edit)
        SetFocus(edit);
    EditState* state = StateOf(edit); // the focus change may have taken it
    if (state == nullptr)
        return;
    state->mouseDown = true;
    // The capture keeps moves and the button's release coming here when the pointer leaves the
    // edit. A plain click sets both anchor and caret; with Shift the anchor stays and the
    // selection extends to the click.
    SetCapture(edit);
    MoveCaret(edit, *state, CaretAt(edit, *state, point), GetKeyState(VK_SHIFT) < 0);
}

void MouseMove(HWND edit, EditState& state, LPARAM point)
{
    if (state.mouseDown)
        MoveCaret(edit, state, CaretAt(edit, state, point), true);
}

void MouseUp(EditState& state)
{
    // ReleaseCapture clears the capture whoever holds it, so it is called only when this edit
    // began a drag.
    if (!state.mouseDown)
        return;
    state.mouseDown = false;
    ReleaseCapture();
}

// The edit keeps its text to itself from the start: the window's own title
// is never set, so a password is held in one place only.
LRESULT Create(HWND edit, LPARAM lParam)
{
    // FALSE from WM_NCCREATE makes the window's creation fail, which in a dialog template fails
    // the whole dialog.
    if (!MakeControlState<EditState>(edit))
        return FALSE;
    const auto* create = FarPointerAs<const CREATESTRUCT>(lParam);
    // A name that is really a resource number is no string to read, so the edit then starts empty.
    // The parent gets no EN_CHANGE for the initial text.
    if (create != nullptr && create->lpszName != nullptr && !IsIntResource(create->lpszName))
        StateOf(edit)->text.Assign(create->lpszName, std::strlen(create->lpszName));
    return TRUE;
}

} // namespace

LRESULT EditWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
        return Create(window, lParam);
    EditState* found = StateOf(window);
    // No state exists before WM_NCCREATE has made it, or once it has been taken down; such
    // messages get the default handling.
    if (found == nullptr)
        return DefWindowProc(window, message, wParam, lParam);
    EditState& state = *found;
    switch (message) {
    case WM_GETDLGCODE:
        // Characters and arrows stay with the edit, so letters typed here are not taken as
        // mnemonics. Tab, Enter and Esc are not claimed and go to the dialog's keyboard interface.
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_CHAR:
        Character(window, state, wParam);
        return 0;
    case WM_KEYDOWN:
        KeyDown(window, state, wParam);
        return 0;
    case WM_SETTEXT:
        return SetText(window, state, lParam);
    case WM_GETTEXT:
        return GetText(window, state, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(state.text.Size());
    case EM_LIMITTEXT:
        SetLimit(state, wParam);
        return 0;
    case EM_GETSEL:
        return GetSelection(state);
    case EM_SETSEL:
        SetSelection(window, state, lParam);
        return 0;
    case WM_SETFOCUS:
        SetFocused(window, state, true);
        return 0;
    case WM_KILLFOCUS:
        SetFocused(window, state, false);
        return 0;
    case WM_LBUTTONDOWN:
        MouseDown(window, lParam);
        return 0;
    case WM_MOUSEMOVE:
        MouseMove(window, state, lParam);
        return 0;
    case WM_LBUTTONUP:
        MouseUp(state);
        return 0;
    case WM_ENABLE:
        Redraw(window);
        return 0;
    case WM_ERASEBKGND:
        return 1; // the paint covers the whole control
    case WM_PAINT:
        PaintEdit(window, state);
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}
