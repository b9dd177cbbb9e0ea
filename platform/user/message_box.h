// How a message box lays itself out, apart from the window that shows it.
#pragma once

#include "platform/gdi/chrome.h"
#include "platform/types.h"

#include <optional>
#include <string>

struct MessageBoxLayout {
    std::int16_t clientWidth = 0;
    std::int16_t clientHeight = 0;
    std::optional<StockIcon> icon;
    POINT iconAt{};
    RECT text{};   // the wrapped text fills this
    RECT button{}; // the one OK button, centred below
};

// Client-area layout for `text` (line feeds honoured, long lines wrapped)
// under `caption`, with the icon that `type` asks for.
MessageBoxLayout LayOutMessageBox(const char* text, const char* caption, UINT type);

// The text a message box shows; empty for any other window.
std::string MessageBoxText(HWND window);
