// What the files of the edit control share: its text, its state, and its
// view (what shows, how wide it is, where the caret lands).
#pragma once

#include "platform/layer_internal.h"

#include "platform/user/control_state.h"
#include "platform/user/controls.h"
#include "platform/user/window.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>

inline void WipeBytes(char* bytes, std::size_t count)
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
            WipeBytes(bytes.get(), capacity);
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
        WipeBytes(bytes.get() + size, count);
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
            WipeBytes(bytes.get(), capacity);
        }
        bytes = std::move(larger);
        capacity = grown;
    }

    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
    std::size_t capacity = 0;
};

constexpr std::size_t defaultEditLimit = 30000;

struct EditState : ControlState {
    EditText text;
    std::size_t caret = 0;
    std::size_t anchor = 0; // the selection runs between anchor and caret
    std::size_t limit = defaultEditLimit;
    std::size_t firstShown = 0; // the first character in view
    bool focused = false;
    bool mouseDown = false;
};

inline bool IsPassword(HWND edit)
{
    return (static_cast<DWORD>(GetWindowLong(edit, GWL_STYLE)) & ES_PASSWORD) != 0;
}

inline std::size_t SelectionStart(const EditState& state)
{
    return std::min(state.caret, state.anchor);
}

inline std::size_t SelectionEnd(const EditState& state)
{
    return std::max(state.caret, state.anchor);
}

// The view (edit_view.cpp).
// Width in pixels of `count` shown characters from `first` on.
int ShownWidth(HWND edit, const EditState& state, std::size_t first, std::size_t count);
// Keeps the caret in view.
void ScrollToCaret(HWND edit, EditState& state);
// Whether the line has room for `character` in place of the selection:
// without ES_AUTOHSCROLL a line takes only what fits in the control.
bool Fits(HWND edit, const EditState& state, char character);
// The character boundary nearest to a client x coordinate.
std::size_t CaretAt(HWND edit, const EditState& state, LPARAM point);
void PaintEdit(HWND edit, const EditState& state);
