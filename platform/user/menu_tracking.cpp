// The system menu's popup: drawn over the top-left corner of the window's
// client area, just below the system-menu box, with what it covers kept
// and put back when it closes. Arrows move the highlight, Enter or a click
// chooses, a mnemonic letter chooses its item, Esc, Alt or a click outside
// closes. Other keyboard and mouse messages are dropped; every other
// message is served, so timers go on behind it.
#include "platform/gdi/chrome.h"
#include "platform/gdi/text.h"
#include "platform/user/dialog.h"
#include "platform/user/menu.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

namespace {

constexpr UINT unavailable = MF_GRAYED | MF_DISABLED;
constexpr BYTE highlightColour = StaticColour::Blue;

struct MenuPopup {
    HWND window = 0;
    std::vector<MenuItem> items;
    int selected = 0;
    RECT area{}; // in the window's client coordinates
    int itemHeight = 0;
    int labelWidth = 0;       // the widest label, for the column of key names
    std::vector<int> covered; // the pixels under `area`, row by row (-1: outside the clip)
    bool closed = false;
    std::optional<WPARAM> chosen;
};

// True while a popup is open: one menu at a time.
struct MenuTrackingRecord {
    bool open = false;
};

MenuTrackingRecord MenuTracking;

std::string LabelOf(const MenuItem& item)
{
    const char* tab = std::strchr(item.text, '\t');
    return tab != nullptr ? std::string(item.text, tab) : std::string(item.text);
}

const char* KeyNameOf(const MenuItem& item)
{
    const char* tab = std::strchr(item.text, '\t');
    return tab != nullptr ? tab + 1 : "";
}

void LayOut(MenuPopup& popup)
{
    const int base = GetTextBaseUnits().x;
    int keyWidth = 0;
    for (const MenuItem& item : popup.items) {
        popup.labelWidth = std::max(popup.labelWidth, MeasureText(LabelOf(item).c_str(), 0).width);
        keyWidth = std::max(keyWidth, MeasureText(KeyNameOf(item), TEXT_NOPREFIX).width);
    }
    popup.itemHeight = TextLineHeight() + 4;
    int gap = keyWidth > 0 ? 3 * base : 0;
    int width = 2 + 2 * base + popup.labelWidth + gap + keyWidth + 2 * base;
    int height = 2 + 2 + static_cast<int>(popup.items.size()) * popup.itemHeight;
    popup.area = MakeRect(0, 0, width, height);
}

RECT ItemArea(const MenuPopup& popup, int index)
{
    int top = popup.area.top + 2 + index * popup.itemHeight;
    return MakeRect(popup.area.left + 1, top, popup.area.right - 1, top + popup.itemHeight);
}

void PaintItem(Painter& painter, const MenuPopup& popup, int index)
{
    const MenuItem& item = popup.items[index];
    const RECT area = ItemArea(popup, index);
    const bool selected = index == popup.selected;
    const bool grayed = (item.state & MF_GRAYED) != 0;
    painter.FillRect(area, selected ? highlightColour : ChromeColour::Window);
    BYTE colour = selected ? StaticColour::White : ChromeColour::Text;
    if (grayed) {
        colour = selected ? StaticColour::LightGrey : ChromeColour::GrayText;
    }
    const int base = GetTextBaseUnits().x;
    RECT text = MakeRect(area.left + 2 * base, area.top, area.right - 2 * base, area.bottom);
    PaintText(painter, text, LabelOf(item).c_str(), TEXT_VCENTRE, colour);
    PaintText(painter, text, KeyNameOf(item), TEXT_VCENTRE | TEXT_RIGHT | TEXT_NOPREFIX, colour);
}

void Paint(Painter& painter, const MenuPopup& popup)
{
    painter.FillRect(popup.area, ChromeColour::Window);
    painter.FrameRect(popup.area, ChromeColour::Frame);
    for (int i = 0; i < static_cast<int>(popup.items.size()); ++i) {
        PaintItem(painter, popup, i);
    }
}

void Redraw(const MenuPopup& popup)
{
    HDC dc = GetDC(popup.window);
    if (std::optional<Painter> painter = DevicePainter(dc)) {
        Paint(*painter, popup);
    }
    ReleaseDC(popup.window, dc);
}

// Keeps or puts back what the popup covers.
void CoverOrUncover(MenuPopup& popup, bool cover)
{
    HDC dc = GetDC(popup.window);
    if (std::optional<Painter> painter = DevicePainter(dc)) {
        std::size_t i = 0;
        if (cover) {
            popup.covered.clear();
        }
        for (int y = popup.area.top; y < popup.area.bottom; ++y) {
            for (int x = popup.area.left; x < popup.area.right; ++x, ++i) {
                if (cover) {
                    popup.covered.push_back(painter->GetPixel(x, y));
                } else if (i < popup.covered.size() && popup.covered[i] >= 0) {
                    painter->SetPixel(x, y, static_cast<BYTE>(popup.covered[i]));
                }
            }
        }
    }
    ReleaseDC(popup.window, dc);
}

void Choose(MenuPopup& popup, int index)
{
    if (index < 0 || index >= static_cast<int>(popup.items.size())) {
        return;
    }
    if ((popup.items[index].state & unavailable) == 0) {
        popup.chosen = popup.items[index].command;
        popup.closed = true;
    }
}

void MoveSelection(MenuPopup& popup, int step)
{
    int count = static_cast<int>(popup.items.size());
    popup.selected = (popup.selected + step + count) % count;
    Redraw(popup);
}

// Letters and digits have virtual keys equal to their upper-case characters.
void ChooseByMnemonic(MenuPopup& popup, WPARAM key)
{
    bool letterOrDigit = (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
    for (int i = 0; i < static_cast<int>(popup.items.size()) && letterOrDigit; ++i) {
        if (MnemonicOf(popup.items[i].text) == static_cast<char>(key)) {
            popup.selected = i;
            Choose(popup, i);
            return;
        }
    }
}

void HandleKey(MenuPopup& popup, WPARAM key)
{
    switch (key) {
    case VK_UP:
        MoveSelection(popup, -1);
        break;
    case VK_DOWN:
        MoveSelection(popup, 1);
        break;
    case VK_RETURN:
        Choose(popup, popup.selected);
        break;
    case VK_ESCAPE:
    case VK_MENU:
        popup.closed = true;
        break;
    default:
        ChooseByMnemonic(popup, key);
        break;
    }
}

// The item under a mouse message's point, -1 between items, or nullopt
// outside the popup.
std::optional<int> ItemAt(const MenuPopup& popup, const MSG& message)
{
    POINT at{static_cast<std::int16_t>(LOWORD(static_cast<DWORD>(message.lParam))),
             static_cast<std::int16_t>(HIWORD(static_cast<DWORD>(message.lParam)))};
    if (message.hwnd != 0) {
        ClientToScreen(message.hwnd, &at);
    }
    ScreenToClient(popup.window, &at);
    if (!RectContains(popup.area, at.x, at.y)) {
        return std::nullopt;
    }
    for (int i = 0; i < static_cast<int>(popup.items.size()); ++i) {
        if (RectContains(ItemArea(popup, i), at.x, at.y)) {
            return i;
        }
    }
    return -1;
}

void HandleMouse(MenuPopup& popup, const MSG& message)
{
    std::optional<int> item = ItemAt(popup, message);
    bool down = message.message == WM_LBUTTONDOWN || message.message == WM_RBUTTONDOWN;
    bool up = message.message == WM_LBUTTONUP || message.message == WM_RBUTTONUP;
    if (!item) {
        popup.closed = down; // a click outside closes; the release of the opening click does not
        return;
    }
    if (*item >= 0 && *item != popup.selected) {
        popup.selected = *item;
        Redraw(popup);
    }
    if (up) {
        Choose(popup, *item);
    }
}

bool IsKeyboardMessage(UINT message)
{
    return message >= WM_KEYDOWN && message <= WM_SYSCHAR;
}

bool IsMouseMessage(UINT message)
{
    return message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK;
}

// The menu takes the keyboard and the mouse; everything else goes on.
void HandleMessage(MenuPopup& popup, MSG& message)
{
    if (CallMessageFilter(&message, MSGF_MENU)) {
        return;
    }
    const bool reopened = message.message == WM_SYSCOMMAND && message.hwnd == popup.window &&
                          (message.wParam & 0xFFF0) == SC_MOUSEMENU;
    if (reopened) {
        popup.closed = true; // a second click on the system-menu box
    } else if (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) {
        HandleKey(popup, message.wParam);
    } else if (IsMouseMessage(message.message)) {
        HandleMouse(popup, message);
    } else if (!IsKeyboardMessage(message.message)) {
        DispatchMessage(&message);
        if (IsWindow(popup.window)) {
            Redraw(popup); // whatever was painted under it
        }
    }
}

void RunMenuLoop(MenuPopup& popup)
{
    MSG message{};
    while (!popup.closed && IsWindow(popup.window)) {
        if (!GetMessage(&message, 0, 0, 0)) {
            PostQuitMessage(static_cast<std::int16_t>(message.wParam)); // for the loop outside
            return;
        }
        HandleMessage(popup, message);
    }
}

} // namespace

void TrackSystemMenu(HWND window)
{
    if (MenuTracking.open || !IsWindow(window) ||
        (static_cast<DWORD>(GetWindowLong(window, GWL_STYLE)) & WS_SYSMENU) == 0) {
        return;
    }
    MenuPopup popup;
    popup.window = window;
    popup.items = SystemMenuItems(window);
    if (popup.items.empty()) {
        return;
    }
    LayOut(popup);
    MenuTracking.open = true;
    CoverOrUncover(popup, true);
    Redraw(popup);
    RunMenuLoop(popup);
    if (IsWindow(window)) {
        CoverOrUncover(popup, false);
    }
    MenuTracking.open = false;
    if (popup.chosen && IsWindow(window)) {
        SendMessage(window, WM_SYSCOMMAND, *popup.chosen, 0);
    }
}
