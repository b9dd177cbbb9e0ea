// The "EDIT" class: a single line of text with a caret and a selection,
// a limit on its length, and the password style that shows one '*' per
// character and hands its text only to its own dialog's code.
#include "platform/user/control_classes.h"
#include "platform/user/dialog.h"
#include "platform/user/dialog_internal.h"
#include "platform/user/input.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace {

constexpr std::size_t defaultLimit = 30000;

void Wipe(char* bytes, std::size_t count)
{
    volatile char* p = bytes;
    for (std::size_t i = 0; i < count; ++i)
        p[i] = 0;
}

// The characters of an edit. Every byte it gives up (by shrinking, by
// moving to a larger block, by going) is wiped, so a password leaves no
// copy behind in freed memory.
class EditText {
public:
    EditText() = default;
    EditText(const EditText&) = delete;
    EditText& operator=(const EditText&) = delete;
    ~EditText() { Clear(); }

    std::size_t Size() const { return size; }
    const char* Data() const { return bytes.get(); }

    void Clear()
    {
        if (bytes != nullptr)
            Wipe(bytes.get(), capacity);
        size = 0;
    }

    void Insert(std::size_t at, const char* text, std::size_t count)
    {
        if (count == 0)
            return;
        Reserve(size + count);
        std::memmove(bytes.get() + at + count, bytes.get() + at, size - at);
        std::memcpy(bytes.get() + at, text, count);
        size += count;
    }

    void Erase(std::size_t at, std::size_t count)
    {
        if (count == 0)
            return;
        std::memmove(bytes.get() + at, bytes.get() + at + count, size - at - count);
        size -= count;
        Wipe(bytes.get() + size, count);
    }

    void Assign(const char* text, std::size_t count)
    {
        Clear();
        Insert(0, text, count);
    }

private:
    void Reserve(std::size_t wanted)
    {
        if (wanted <= capacity)
            return;
        const std::size_t grown = std::max({wanted, capacity * 2, std::size_t{32}});
        auto larger = std::make_unique<char[]>(grown);
        if (bytes != nullptr) {
            std::memcpy(larger.get(), bytes.get(), size);
            Wipe(bytes.get(), capacity);
        }
        bytes = std::move(larger);
        capacity = grown;
    }

    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
    std::size_t capacity = 0;
};

struct EditState {
    EditText text;
    std::size_t caret = 0;
    std::size_t anchor = 0; // the selection runs between anchor and caret
    std::size_t limit = defaultLimit;
    std::size_t firstShown = 0; // the first character in view
    bool focused = false;
    bool mouseDown = false;
};

struct EditClassRecord {
    std::unordered_map<HWND, std::unique_ptr<EditState>> states;
};

EditClassRecord Edits;

EditState& StateOf(HWND edit)
{
    std::unique_ptr<EditState>& state = Edits.states[edit];
    if (state == nullptr)
        state = std::make_unique<EditState>();
    return *state;
}

DWORD StyleOf(HWND edit)
{
    return static_cast<DWORD>(GetWindowLong(edit, GWL_STYLE));
}

bool IsPassword(HWND edit)
{
    return (StyleOf(edit) & ES_PASSWORD) != 0;
}

std::size_t SelectionStart(const EditState& state)
{
    return std::min(state.caret, state.anchor);
}

std::size_t SelectionEnd(const EditState& state)
{
    return std::max(state.caret, state.anchor);
}

void Redraw(HWND edit)
{
    InvalidateRect(edit, nullptr, TRUE);
}

void Notify(HWND edit, WORD code)
{
    SendMessage(GetParent(edit), WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(edit)),
                MAKELPARAM(edit, code));
}

// Width in pixels of `count` shown characters from `first` on.
int ShownWidth(HWND, const EditState&, std::size_t, std::size_t count)
{
    return static_cast<int>(count) * 6;
}

int RoomWidth(HWND edit)
{
    RECT client;
    GetClientRect(edit, &client);
    return client.right - client.left - 4;
}

// Keeps the caret in view: with ES_AUTOHSCROLL the text scrolls; without
// it, the text always starts at its first character.
void ScrollToCaret(HWND edit, EditState& state)
{
    if ((StyleOf(edit) & ES_AUTOHSCROLL) == 0) {
        state.firstShown = 0;
        return;
    }
    if (state.caret < state.firstShown)
        state.firstShown = state.caret;
    while (state.firstShown < state.caret &&
           ShownWidth(edit, state, state.firstShown, state.caret - state.firstShown) >
               RoomWidth(edit))
        ++state.firstShown;
}

// Without ES_AUTOHSCROLL a line takes only what fits in the control.
bool Fits(HWND edit, const EditState& state, std::size_t newSize)
{
    if ((StyleOf(edit) & ES_AUTOHSCROLL) != 0)
        return true;
    return ShownWidth(edit, state, 0, newSize) <= RoomWidth(edit);
}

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
    Notify(edit, EN_CHANGE);
}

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
    const std::size_t newSize =
        state.text.Size() - (SelectionEnd(state) - SelectionStart(state)) + 1;
    if (newSize > state.limit || !Fits(edit, state, newSize))
        return;
    DeleteSelection(state);
    state.text.Insert(state.caret, &character, 1);
    TextChanged(edit, state, state.caret + 1);
}

void Backspace(HWND edit)
{
    EditState& state = StateOf(edit);
    if (!DeleteSelection(state)) {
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
    const bool extend = GetKeyState(VK_SHIFT) < 0;
    const bool selection = state.caret != state.anchor;
    switch (key) {
    case VK_LEFT:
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
        Delete(edit);
        break;
    default:
        break;
    }
}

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
    std::size_t count = std::min<std::size_t>(state.text.Size(), size - 1u);
    if (IsPassword(edit) && !InsideDialogProcedure(GetParent(edit)))
        count = 0;
    if (count > 0)
        std::memcpy(out, state.text.Data(), count);
    out[count] = '\0';
    return static_cast<LRESULT>(count);
}

void SetSelection(HWND edit, LPARAM lParam)
{
    EditState& state = StateOf(edit);
    const std::size_t size = state.text.Size();
    state.anchor = std::min<std::size_t>(LOWORD(static_cast<DWORD>(lParam)), size);
    MoveCaret(edit, state, HIWORD(static_cast<DWORD>(lParam)), true);
}

LRESULT GetSelection(HWND edit)
{
    const EditState& state = StateOf(edit);
    return MAKELPARAM(static_cast<WORD>(SelectionStart(state)),
                      static_cast<WORD>(SelectionEnd(state)));
}

void SetLimit(HWND edit, WPARAM limit)
{
    StateOf(edit).limit = limit == 0 ? defaultLimit : limit;
}

void SetFocused(HWND edit, bool focused)
{
    EditState& state = StateOf(edit);
    state.focused = focused;
    if (!focused && state.mouseDown) {
        state.mouseDown = false;
        ReleaseCapture();
    }
    Redraw(edit);
    Notify(edit, focused ? EN_SETFOCUS : EN_KILLFOCUS);
}

// The character boundary nearest to a client x coordinate.
std::size_t CaretAt(HWND edit, const EditState& state, LPARAM point)
{
    const int x = static_cast<std::int16_t>(LOWORD(static_cast<DWORD>(point))) - 2;
    std::size_t index = state.firstShown;
    while (index < state.text.Size()) {
        const int before = ShownWidth(edit, state, state.firstShown, index - state.firstShown);
        const int after = ShownWidth(edit, state, state.firstShown, index + 1 - state.firstShown);
        if (x < (before + after) / 2)
            break;
        ++index;
    }
    return index;
}

void MouseDown(HWND edit, LPARAM point)
{
    if (!IsWindowEnabled(edit))
        return;
    if (GetFocus() != edit)
        SetFocus(edit);
    EditState& state = StateOf(edit);
    state.mouseDown = true;
    SetCapture(edit);
    MoveCaret(edit, state, CaretAt(edit, state, point), GetKeyState(VK_SHIFT) < 0);
}

void MouseMove(HWND edit, LPARAM point)
{
    EditState& state = StateOf(edit);
    if (state.mouseDown)
        MoveCaret(edit, state, CaretAt(edit, state, point), true);
}

void MouseUp(HWND edit)
{
    EditState& state = StateOf(edit);
    if (!state.mouseDown)
        return;
    state.mouseDown = false;
    ReleaseCapture();
}

void Create(HWND edit, LPARAM lParam)
{
    Edits.states[edit] = std::make_unique<EditState>();
    const auto* create = FarPointerAs<const CREATESTRUCT>(lParam);
    if (create != nullptr && create->lpszName != nullptr)
        StateOf(edit).text.Assign(create->lpszName, std::strlen(create->lpszName));
}

void Paint(HWND edit)
{
    PAINTSTRUCT paint;
    BeginPaint(edit, &paint);
    EndPaint(edit, &paint);
}

} // namespace

LRESULT EditWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        Create(window, lParam);
        return 0;
    case WM_NCDESTROY:
        Edits.states.erase(window);
        return DefWindowProc(window, message, wParam, lParam);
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
        Paint(window);
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}
