// How an edit shows: its text (or a password's stars) from the first
// character in view, the selection, the caret, and the scrolling that keeps
// the caret in view.
#include "platform/gdi/chrome.h"
#include "platform/gdi/text.h"
#include "platform/user/edit_internal.h"

#include <optional>
#include <string>

namespace {

constexpr char passwordCharacter = '*';
constexpr int textMargin = 2;
constexpr BYTE selectionBackground = StaticColour::DarkBlue;
constexpr BYTE selectionText = StaticColour::White;

DWORD StyleOf(HWND edit)
{
    return static_cast<DWORD>(GetWindowLong(edit, GWL_STYLE));
}

// What the edit shows from character `first` on: the text, or one '*' per
// character of a password.
std::string ShownText(HWND edit, const EditState& state, std::size_t first)
{
    const std::size_t count = state.text.Size() - std::min(first, state.text.Size());
    if (IsPassword(edit))
        return std::string(count, passwordCharacter);
    return std::string(state.text.Data() + (state.text.Size() - count), count);
}

int RoomWidth(HWND edit)
{
    RECT client;
    GetClientRect(edit, &client);
    return client.right - client.left - 2 * textMargin;
}

// One run of shown text at `x`; selected runs are drawn inverted.
int PaintRun(Painter& painter, int x, int top, const std::string& run, bool selected, BYTE colour)
{
    const int width = TextWidth(run.c_str(), run.size());
    const int bottom = top + TextLineHeight();
    if (selected)
        painter.FillRect(x, top, x + width, bottom, selectionBackground);
    PaintText(painter, MakeRect(x, top, x + width + 1, bottom), run.c_str(),
              TEXT_LEFT | TEXT_NOPREFIX, selected ? selectionText : colour);
    return x + width;
}

// The text from the first character in view, the selection and the caret
// while the edit has the focus; grey text while disabled.
void DrawEdit(Painter& painter, HWND edit, const EditState& state)
{
    RECT client;
    GetClientRect(edit, &client);
    painter.FillRect(client, ChromeColour::Window);
    const std::size_t first = state.firstShown;
    const std::string shown = ShownText(edit, state, first);
    const std::size_t selectionStart = std::max(SelectionStart(state), first) - first;
    const std::size_t selectionEnd = std::max(SelectionEnd(state), first) - first;
    const bool showSelection = state.focused && selectionEnd > selectionStart;
    const BYTE colour = IsWindowEnabled(edit) ? ChromeColour::Text : ChromeColour::GrayText;
    const int top = (client.bottom - TextLineHeight()) / 2;
    int x = textMargin;
    if (showSelection) {
        x = PaintRun(painter, x, top, shown.substr(0, selectionStart), false, colour);
        x = PaintRun(painter, x, top, shown.substr(selectionStart, selectionEnd - selectionStart),
                     true, colour);
        PaintRun(painter, x, top, shown.substr(selectionEnd), false, colour);
    } else {
        PaintRun(painter, x, top, shown, false, colour);
    }
    if (state.focused) {
        const int caretX = textMargin + ShownWidth(edit, state, first, state.caret - first);
        painter.VerticalLine(caretX, top, top + TextLineHeight(), ChromeColour::Text);
    }
}

} // namespace

int ShownWidth(HWND edit, const EditState& state, std::size_t first, std::size_t count)
{
    if (IsPassword(edit))
        return static_cast<int>(count) * TextWidth(&passwordCharacter, 1);
    return TextWidth(state.text.Data() + first, count);
}

// With ES_AUTOHSCROLL the text scrolls to keep the caret in view, and back
// as far as the room allows; without it, the text always starts at its
// first character. Only the characters near the view are measured.
void ScrollToCaret(HWND edit, EditState& state)
{
    if ((StyleOf(edit) & ES_AUTOHSCROLL) == 0) {
        state.firstShown = 0;
        return;
    }
    const int room = RoomWidth(edit);
    state.firstShown = std::min(state.firstShown, state.caret);
    if (ShownWidth(edit, state, state.firstShown, state.caret - state.firstShown) > room) {
        std::size_t first = state.caret;
        int width = 0;
        while (first > 0 && width + ShownWidth(edit, state, first - 1, 1) <= room)
            width += ShownWidth(edit, state, --first, 1);
        state.firstShown = first;
        return;
    }
    int width = ShownWidth(edit, state, state.firstShown, state.text.Size() - state.firstShown);
    while (state.firstShown > 0 && width <= room) {
        const int before = ShownWidth(edit, state, state.firstShown - 1, 1);
        if (width + before > room)
            break;
        width += before;
        --state.firstShown;
    }
}

bool Fits(HWND edit, const EditState& state, char character)
{
    if ((StyleOf(edit) & ES_AUTOHSCROLL) != 0)
        return true;
    const std::size_t start = SelectionStart(state);
    const std::size_t end = SelectionEnd(state);
    const std::size_t size = state.text.Size();
    const int width =
        IsPassword(edit)
            ? static_cast<int>(size - (end - start) + 1) * TextWidth(&passwordCharacter, 1)
            : TextWidth(state.text.Data(), start) + TextWidth(&character, 1) +
                  TextWidth(state.text.Data() + end, size - end);
    return width <= RoomWidth(edit);
}

std::size_t CaretAt(HWND edit, const EditState& state, LPARAM point)
{
    const int x = static_cast<std::int16_t>(LOWORD(static_cast<DWORD>(point))) - textMargin;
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
void PaintEdit(HWND edit, const EditState& state)
{
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(edit, &paint);
    if (std::optional<Painter> painter = DevicePainter(dc))
        DrawEdit(*painter, edit, state);
    EndPaint(edit, &paint);
}
