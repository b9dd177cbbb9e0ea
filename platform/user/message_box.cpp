// MessageBox: a small modal window with the text, an optional icon and one
// OK button, sized to its text and centred on the screen. The owner is
// disabled while it runs; every other window keeps being served.
#include "platform/user/message_box.h"

#include "platform/gdi/text.h"
#include "platform/user/dialog.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* messageBoxClassName = "NimbrelMessageBox";
constexpr UINT iconMask = 0x00F0;
constexpr UINT textFlags = TEXT_WORDWRAP | TEXT_NOPREFIX;

struct MessageBoxState {
    HWND window = 0;
    std::string text;
    MessageBoxLayout layout;
    bool buttonHeld = false;   // the mouse went down on OK and is still down
    bool pointerOnButton = false;
    bool ended = false;
};

// The boxes on the screen, innermost last.
struct MessageBoxRecord {
    std::vector<std::unique_ptr<MessageBoxState>> boxes;
};

MessageBoxRecord messageBoxes;

MessageBoxState* StateOf(HWND window)
{
    for (const std::unique_ptr<MessageBoxState>& box : messageBoxes.boxes) {
        if (box->window == window) {
            return box.get();
        }
    }
    return nullptr;
}

std::optional<StockIcon> IconOf(UINT type)
{
    switch (type & iconMask) {
    case MB_ICONHAND: return StockIcon::Hand;
    case MB_ICONEXCLAMATION: return StockIcon::Exclamation;
    default: return std::nullopt;
    }
}

POINT MouseAt(LPARAM lParam)
{
    return POINT{static_cast<std::int16_t>(LOWORD(static_cast<DWORD>(lParam))),
                 static_cast<std::int16_t>(HIWORD(static_cast<DWORD>(lParam)))};
}

void Paint(HWND window, const MessageBoxState& box)
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    std::optional<Painter> painter = DevicePainter(dc);
    if (painter) {
        const MessageBoxLayout& layout = box.layout;
        painter->FillRect(0, 0, layout.clientWidth, layout.clientHeight, ChromeColour::Window);
        if (layout.icon) {
            DrawStockIcon(*painter, layout.iconAt.x, layout.iconAt.y, *layout.icon);
        }
        PaintText(*painter, layout.text, box.text.c_str(), textFlags, ChromeColour::Text);
        ButtonLook look;
        look.isDefault = true;
        look.focused = true;
        look.pressed = box.buttonHeld && box.pointerOnButton;
        DrawPushButton(*painter, layout.button, "OK", look);
    }
    EndPaint(window, &paint);
}

void RedrawButton(HWND window, const MessageBoxState& box)
{
    InvalidateRect(window, &box.layout.button, FALSE);
}

void TrackPointer(HWND window, MessageBoxState& box, LPARAM lParam)
{
    POINT at = MouseAt(lParam);
    bool onButton = RectContains(box.layout.button, at.x, at.y);
    if (onButton != box.pointerOnButton) {
        box.pointerOnButton = onButton;
        RedrawButton(window, box);
    }
}

LRESULT MessageBoxWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    MessageBoxState* box = StateOf(window);
    if (box == nullptr) {
        return DefWindowProc(window, message, wParam, lParam);
    }
    switch (message) {
    case WM_PAINT:
        Paint(window, *box);
        return 0;
    case WM_ERASEBKGND:
        return 1; // the paint covers the whole client area
    case WM_KEYDOWN:
        if (wParam == VK_RETURN || wParam == VK_ESCAPE || wParam == VK_SPACE) {
            box->ended = true;
        }
        return 0;
    case WM_LBUTTONDOWN:
        TrackPointer(window, *box, lParam);
        box->buttonHeld = box->pointerOnButton;
        if (box->buttonHeld) {
            SetCapture(window);
            RedrawButton(window, *box);
        }
        return 0;
    case WM_MOUSEMOVE:
        TrackPointer(window, *box, lParam);
        return 0;
    case WM_LBUTTONUP:
        TrackPointer(window, *box, lParam);
        if (box->buttonHeld) {
            ReleaseCapture();
            box->buttonHeld = false;
            box->ended = box->pointerOnButton;
            RedrawButton(window, *box);
        }
        return 0;
    case WM_CLOSE: // Close in the system menu, or Alt+F4
        box->ended = true;
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

bool RegisterMessageBoxClass()
{
    WNDCLASS windowClass{};
    if (GetClassInfo(0, messageBoxClassName, &windowClass)) {
        return true;
    }
    windowClass.lpfnWndProc = MessageBoxWindowProc;
    windowClass.hCursor = LoadCursor(0, IDC_ARROW);
    windowClass.lpszClassName = messageBoxClassName;
    return RegisterClass(&windowClass) != FALSE;
}

// The window's outer size for the client size, whatever frame the window
// manager gives the style, and centred on the screen.
void PlaceCentred(HWND window, const MessageBoxLayout& layout)
{
    RECT outer{};
    RECT inner{};
    GetWindowRect(window, &outer);
    GetClientRect(window, &inner);
    int width = layout.clientWidth + (outer.right - outer.left) - (inner.right - inner.left);
    int height = layout.clientHeight + (outer.bottom - outer.top) - (inner.bottom - inner.top);
    int x = std::max(0, (ScreenWidth() - width) / 2);
    int y = std::max(0, (ScreenHeight() - height) / 2);
    MoveWindow(window, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
               static_cast<std::int16_t>(width), static_cast<std::int16_t>(height), FALSE);
}

void RunModalLoop(const MessageBoxState& box)
{
    MSG message{};
    while (!box.ended && IsWindow(box.window)) {
        if (!GetMessage(&message, 0, 0, 0)) {
            PostQuitMessage(static_cast<std::int16_t>(message.wParam)); // for the loop outside
            return;
        }
        if (CallMessageFilter(&message, MSGF_MESSAGEBOX)) {
            continue;
        }
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
}

} // namespace

std::string MessageBoxText(HWND window)
{
    const MessageBoxState* box = StateOf(window);
    return box != nullptr ? box->text : "";
}

MessageBoxLayout LayOutMessageBox(const char* text, const char* caption, UINT type)
{
    const TextBaseUnits base = GetTextBaseUnits();
    const int margin = 2 * base.x;
    // Long lines wrap at about 60 letters, or less on a small screen.
    const int maxTextWidth = std::max(10 * base.x, std::min(ScreenWidth() * 5 / 8, 60 * base.x));
    const TextExtent extent = MeasureText(text != nullptr ? text : "", textFlags, maxTextWidth);

    MessageBoxLayout layout;
    layout.icon = IconOf(type);
    layout.iconAt = POINT{static_cast<std::int16_t>(margin), static_cast<std::int16_t>(margin)};
    const int textLeft = layout.icon ? margin + iconSize + margin : margin;
    int textTop = margin;
    if (layout.icon && extent.height < iconSize) {
        textTop += (iconSize - extent.height) / 2;
    }
    layout.text = MakeRect(textLeft, textTop, textLeft + extent.width, textTop + extent.height);
    const int contentBottom = std::max<int>(layout.text.bottom, layout.icon ? margin + iconSize : 0);

    // The button is 40 x 14 dialog units, wider if its text asks for it.
    const int buttonWidth = std::max(40 * base.x / 4, MeasureText("OK", 0).width + 2 * base.x);
    const int buttonHeight = 14 * base.y / 8;
    // Room for the caption beside the system-menu box.
    const int captionWidth = MeasureText(caption != nullptr ? caption : "", TEXT_NOPREFIX).width +
                             GetSystemMetrics(SM_CYCAPTION) + 2 * margin;
    const int width = std::max({static_cast<int>(layout.text.right) + margin,
                                buttonWidth + 2 * margin, captionWidth});
    const int buttonTop = contentBottom + margin;
    const int buttonLeft = (width - buttonWidth) / 2;
    layout.button = MakeRect(buttonLeft, buttonTop, buttonLeft + buttonWidth, buttonTop + buttonHeight);
    layout.clientWidth = static_cast<std::int16_t>(width);
    layout.clientHeight = static_cast<std::int16_t>(buttonTop + buttonHeight + margin);
    return layout;
}

std::int16_t MessageBox(HWND owner, const char* text, const char* caption, UINT type)
{
    if (!RegisterMessageBoxClass()) {
        return 0;
    }
    const char* title = caption != nullptr ? caption : "Error";
    MessageBoxLayout layout = LayOutMessageBox(text, title, type);
    HWND window = CreateWindowEx(WS_EX_DLGMODALFRAME, messageBoxClassName, title,
                                 WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, layout.clientWidth,
                                 layout.clientHeight, owner, 0, 0, nullptr);
    if (window == 0) {
        return 0;
    }
    auto state = std::make_unique<MessageBoxState>();
    state->window = window;
    state->text = text != nullptr ? text : "";
    state->layout = layout;
    const MessageBoxState& box = *state;
    messageBoxes.boxes.push_back(std::move(state));

    PlaceCentred(window, layout);
    const bool disableOwner = owner != 0 && IsWindowEnabled(owner);
    if (disableOwner) {
        EnableWindow(owner, FALSE);
    }
    ShowWindow(window, SW_SHOWNORMAL);
    SetActiveWindow(window);
    SetFocus(window);
    RunModalLoop(box);

    // The owner is enabled again before the box goes, so that the activation
    // can return to it.
    if (disableOwner && IsWindow(owner)) {
        EnableWindow(owner, TRUE);
    }
    if (IsWindow(window)) {
        DestroyWindow(window);
    }
    std::erase_if(messageBoxes.boxes, [window](const std::unique_ptr<MessageBoxState>& entry) {
        return entry->window == window;
    });
    if (owner != 0 && IsWindow(owner)) {
        SetActiveWindow(owner);
    }
    return IDOK;
}
