// The "BUTTON" class: push button, default push button, check boxes, radio
// buttons and the group box, told apart by the low four bits of the style.
#include "platform/gdi/chrome.h"
#include "platform/gdi/text.h"
#include "platform/user/control_classes.h"
#include "platform/user/dialog.h"

#include <optional>

namespace {

// What a button remembers between messages, made at WM_NCCREATE and reached through StateOf. The
// caption, the enabled flag and the kind are not kept here; FaceOf and ButtonStyleOf read them
// from the window each time.
struct ButtonState : ControlState {
    // Kept and returned by BM_GETCHECK as a whole word; the marks are drawn for any value but 0,
    // and BM_GETSTATE passes on only its low two bits.
    WORD check = 0;       // as BM_SETCHECK gave it
    bool pressed = false; // drawn pushed in
    bool focused = false;
    bool mouseDown = false; // the mouse went down inside and holds the capture
    // Set by a press of the space bar that this button took, so that the release of a space
    // pressed elsewhere does not click it.
    bool spaceDown = false;
};

// These two bits lie above the two that ButtonStateBits keeps for the check value, so the three
// parts never overlap.
constexpr LRESULT buttonPushed = 0x0004; // BM_GETSTATE
constexpr LRESULT buttonFocus = 0x0008;

// What a paint needs to know of a button.
struct ButtonFace {
    RECT client;
    // FaceOf gives GetWindowText this size as the limit, so a longer caption is painted cut short.
    char text[256];
    WORD check;
    bool pressed;
    bool focused;
    bool disabled;
    bool isDefault;
};

void PaintPushButton(Painter& painter, const ButtonFace& face)
{
    ButtonLook look;
    look.pressed = face.pressed;
    look.isDefault = face.isDefault;
    look.focused = face.focused;
    look.disabled = face.disabled;
    DrawPushButton(painter, face.client, face.text, look);
}

// A check box or radio button: its mark at the left, the text beside it,
// the focus rectangle round the text.
void PaintMarkedButton(Painter& painter, const ButtonFace& face, int markSize, bool radio)
{
    painter.FillRect(face.client, ChromeColour::Window);
    // Centres the mark vertically: a client height of 20 and a mark of 14 give a top of 3.
    const int markTop = (face.client.bottom - markSize) / 2;
    if (radio)
        DrawRadioButtonCircle(painter, 0, markTop, face.check != 0, face.pressed, face.disabled);
    else
        DrawCheckBoxSquare(painter, 0, markTop, face.check != 0, face.pressed, face.disabled);
    const RECT textArea = MakeRect(markSize + 4, 0, face.client.right, face.client.bottom);
    if (face.disabled)
        PaintDisabledText(painter, textArea, face.text, TEXT_LEFT | TEXT_VCENTRE);
    else
        PaintText(painter, textArea, face.text, TEXT_LEFT | TEXT_VCENTRE, ChromeColour::Text);
    // The rectangle is measured from the text, so a button without a caption shows no focus mark.
    // It lies one pixel outside the text and uses the same left edge and vertical centring.
    if (face.focused && face.text[0] != '\0') {
        const TextExtent extent = MeasureText(face.text, TEXT_LEFT);
        const int top = (face.client.bottom - extent.height) / 2;
        const int left = textArea.left;
        painter.DottedFocusRect(
            MakeRect(left - 1, top - 1, left + extent.width + 1, top + extent.height + 1));
    }
}

void PaintCheckBox(Painter& painter, const ButtonFace& face)
{
    PaintMarkedButton(painter, face, checkBoxSize, false);
}

void PaintRadioButton(Painter& painter, const ButtonFace& face)
{
    PaintMarkedButton(painter, face, radioButtonSize, true);
}

// Only the frame and its title: the buttons inside paint themselves.
void PaintGroupBox(Painter& painter, const ButtonFace& face)
{
    DrawGroupBox(painter, face.client, face.text, face.disabled);
}

enum class ButtonKind { Push, Check, Radio, Group };

// The fixed behaviour of one kind of button. Adding a kind means filling its entry in
// buttonStyles; the message code looks the differences up here.
struct ButtonStyle {
    ButtonKind kind;
    bool automatic; // checks itself when clicked
    // The answer to WM_GETDLGCODE. CheckRadioInGroup depends on its DLGC_RADIOBUTTON bit to tell
    // which members of a group to clear.
    LRESULT dialogCode;
    void (*paint)(Painter&, const ButtonFace&);
};

constexpr LRESULT pushCode = DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
constexpr LRESULT defaultPushCode = DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
constexpr LRESULT radioCode = DLGC_BUTTON | DLGC_RADIOBUTTON;
constexpr ButtonStyle pushStyle{ButtonKind::Push, false, pushCode, PaintPushButton};

// Indexed by the style's low four bits; the kinds the layer does not make
// behave as push buttons.
constexpr ButtonStyle buttonStyles[16] = {
    pushStyle,                                                   // BS_PUSHBUTTON
    {ButtonKind::Push, false, defaultPushCode, PaintPushButton}, // BS_DEFPUSHBUTTON
    {ButtonKind::Check, false, DLGC_BUTTON, PaintCheckBox},      // BS_CHECKBOX
    {ButtonKind::Check, true, DLGC_BUTTON, PaintCheckBox},       // BS_AUTOCHECKBOX
    {ButtonKind::Radio, false, radioCode, PaintRadioButton},     // BS_RADIOBUTTON
    pushStyle,
    pushStyle,
    {ButtonKind::Group, false, DLGC_STATIC, PaintGroupBox}, // BS_GROUPBOX
    pushStyle,
    {ButtonKind::Radio, true, radioCode, PaintRadioButton}, // BS_AUTORADIOBUTTON
    pushStyle,
    pushStyle,
    pushStyle,
    pushStyle,
    pushStyle,
    pushStyle,
};

ButtonState* StateOf(HWND button)
{
    return ControlStateOf<ButtonState>(button);
}

DWORD StyleOf(HWND button)
{
    return static_cast<DWORD>(GetWindowLong(button, GWL_STYLE));
}

// The mask keeps the index within 0 to 15, the bounds of the table. A style of 0x50010009, for
// example, gives entry 9, the automatic radio button. The style is read at each call, so a
// BM_SETSTYLE takes effect at once.
const ButtonStyle& ButtonStyleOf(HWND button)
{
    return buttonStyles[StyleOf(button) & BS_TYPEMASK];
}

void Redraw(HWND button)
{
    InvalidateRect(button, nullptr, TRUE);
}

// Changes the look only and never clicks. The early return when nothing changes spares a repaint
// for every mouse move during a press.
void SetPressed(HWND button, bool pressed)
{
    ButtonState* state = StateOf(button);
    if (state == nullptr || state->pressed == pressed)
        return;
    state->pressed = pressed;
    Redraw(button);
}

void SetCheck(HWND button, WORD check)
{
    ButtonState* state = StateOf(button);
    if (state == nullptr || state->check == check)
        return;
    state->check = check;
    Redraw(button);
}

// Replaces the low four bits and keeps all others: an old style of 0x50010000 with a new style of
// 1 becomes 0x50010001. Bits of the new style above the mask, such as BS_LEFTTEXT, are dropped.
// The check value stays as it was.
void SetButtonStyle(HWND button, WPARAM style, LPARAM redraw)
{
    const DWORD old = StyleOf(button);
    SetWindowLong(button, GWL_STYLE,
                  static_cast<LONG>((old & ~BS_TYPEMASK) | (style & BS_TYPEMASK)));
    if (LOWORD(static_cast<DWORD>(redraw)) != 0)
        Redraw(button);
}

// Checking an automatic radio button clears the other radio buttons of its
// group.
void CheckRadioInGroup(HWND button)
{
    SetCheck(button, 1);
    const HWND parent = GetParent(button);
    HWND other = GetNextDlgGroupItem(parent, button, FALSE);
    // The walk ends when the group comes round to the button it started from. The guard bounds it
    // at 1024 steps in case it never does.
    for (int guard = 0; other != 0 && other != button && guard < 1024; ++guard) {
        // Asking by message lets the group hold controls of other classes, which are passed over.
        // Radio buttons that are not automatic are cleared too.
        if ((SendMessage(other, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) != 0)
            SendMessage(other, BM_SETCHECK, 0, 0);
        other = GetNextDlgGroupItem(parent, other, FALSE);
    }
}

// The common end of mouse, space bar and BM_CLICK. The check state changes before the parent hears
// of the click, so a parent that asks for it while handling WM_COMMAND gets the new value.
void Click(HWND button)
{
    const ButtonStyle& style = ButtonStyleOf(button);
    // Any check value but 0 turns to 0, so a 2 set through BM_SETCHECK is cleared by the next
    // click, not stepped on.
    if (ButtonState* state = StateOf(button);
        state && style.automatic && style.kind == ButtonKind::Check)
        SetCheck(button, state->check != 0 ? 0 : 1);
    if (style.automatic && style.kind == ButtonKind::Radio)
        CheckRadioInGroup(button);
    // The control's number travels in wParam, the button's handle in the low word of lParam and
    // the notification in the high word.
    SendMessage(GetParent(button), WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(button)),
                MAKELPARAM(button, BN_CLICKED));
}

bool TakesInput(HWND button)
{
    return ButtonStyleOf(button).kind != ButtonKind::Group && IsWindowEnabled(button);
}

// The coordinates are signed: with the mouse captured they can lie left of or above the button. A
// low word of 0xFFFF is read as -1 and so counts as outside, where an unsigned reading would give
// 65535. The right and bottom edges are outside as well.
bool Inside(HWND button, LPARAM point)
{
    RECT client;
    GetClientRect(button, &client);
    const auto x = static_cast<std::int16_t>(LOWORD(static_cast<DWORD>(point)));
    const auto y = static_cast<std::int16_t>(HIWORD(static_cast<DWORD>(point)));
    return x >= client.left && x < client.right && y >= client.top && y < client.bottom;
}

// A click is a press inside and a release inside; between the two the
// button looks pushed while the mouse is over it.
void MouseDown(HWND button)
{
    if (!TakesInput(button))
        return;
    // Capture brings the moves and the release here even when the mouse has left the button;
    // MouseMove and MouseUp rely on that.
    SetCapture(button);
    if (ButtonState* state = StateOf(button))
        state->mouseDown = true;
    if (GetFocus() != button)
        SetFocus(button);
    SetPressed(button, true);
}

void MouseMove(HWND button, LPARAM point)
{
    if (const ButtonState* state = StateOf(button); state && state->mouseDown)
        SetPressed(button, Inside(button, point));
}

void MouseUp(HWND button, LPARAM point)
{
    ButtonState* state = StateOf(button);
    if (state == nullptr || !state->mouseDown)
        return;
    // Cleared before the capture is let go and before Click, so whatever messages those cause find
    // the press already over.
    state->mouseDown = false;
    ReleaseCapture();
    SetPressed(button, false);
    if (Inside(button, point))
        Click(button);
}

// Space does nothing while a mouse press is under way. Repeated key-down messages from a held key
// change nothing further, and the click waits for KeyUp.
void KeyDown(HWND button, WPARAM key)
{
    ButtonState* state = StateOf(button);
    if (state == nullptr || key != VK_SPACE || !TakesInput(button) || state->mouseDown)
        return;
    state->spaceDown = true;
    SetPressed(button, true);
}

void KeyUp(HWND button, WPARAM key)
{
    ButtonState* state = StateOf(button);
    if (state == nullptr || key != VK_SPACE || !state->spaceDown)
        return;
    state->spaceDown = false;
    SetPressed(button, false);
    Click(button);
}

void ClickMessage(HWND button)
{
    if (!TakesInput(button))
        return;
    if (GetFocus() != button)
        SetFocus(button);
    Click(button);
}

// Losing the focus abandons a press without a click: with both flags cleared, the later mouse or
// key release returns early in MouseUp or KeyUp.
void SetFocused(HWND button, bool focused)
{
    ButtonState* state = StateOf(button);
    if (state == nullptr)
        return;
    state->focused = focused;
    if (!focused) {
        // The capture is released only when this button's own press took it.
        if (state->mouseDown)
            ReleaseCapture();
        state->mouseDown = false;
        state->spaceDown = false;
        // Written directly, not through SetPressed, since the redraw below follows in any case.
        state->pressed = false;
    }
    Redraw(button);
}

// A button with check value 1 that is pushed and has the focus gives 0x0001 + 0x0004 + 0x0008 =
// 0x000D.
LRESULT ButtonStateBits(const ButtonState& state)
{
    return (state.check & 0x0003) | (state.pressed ? buttonPushed : 0) |
           (state.focused ? buttonFocus : 0);
}

// Gathers everything before drawing, so the paint functions work from this copy and ask the window
// nothing.
ButtonFace FaceOf(HWND button, const ButtonState& state)
{
    ButtonFace face{};
    GetClientRect(button, &face.client);
    GetWindowText(button, face.text, sizeof face.text);
    face.check = state.check;
    face.pressed = state.pressed;
    face.focused = state.focused;
    face.disabled = !IsWindowEnabled(button);
    face.isDefault = (StyleOf(button) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    return face;
}

void Paint(HWND button)
{
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(button, &paint);
    std::optional<Painter> painter = DevicePainter(dc);
    // Without a painter or a state nothing is drawn, but EndPaint still runs to match BeginPaint.
    if (const ButtonState* state = StateOf(button); painter && state)
        ButtonStyleOf(button).paint(*painter, FaceOf(button, *state));
    EndPaint(button, &paint);
}

} // namespace

LRESULT ButtonWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The state must be made before the look-up below. When that fails the creation message is
    // answered with FALSE; when it succeeds, WM_NCCREATE goes on to DefWindowProc through the
    // default case.
    if (message == WM_NCCREATE && !MakeControlState<ButtonState>(window))
        return FALSE;
    const ButtonState* state = StateOf(window);
    if (state == nullptr)
        return DefWindowProc(window, message, wParam, lParam);
    switch (message) {
    case WM_GETDLGCODE:
        return ButtonStyleOf(window).dialogCode;
    case WM_NCHITTEST: // a group box lets the mouse through to the buttons in it
        if (ButtonStyleOf(window).kind == ButtonKind::Group)
            return HTTRANSPARENT;
        return DefWindowProc(window, message, wParam, lParam);
    case BM_GETCHECK:
        return state->check;
    case BM_SETCHECK:
        SetCheck(window, wParam);
        return 0;
    case BM_GETSTATE:
        return ButtonStateBits(*state);
    case BM_SETSTATE:
        SetPressed(window, wParam != 0);
        return 0;
    case BM_SETSTYLE:
        SetButtonStyle(window, wParam, lParam);
        return 0;
    case BM_CLICK:
        ClickMessage(window);
        return 0;
    case WM_LBUTTONDOWN:
    // The second press of a quick pair arrives as a double click; handling it as a plain press
    // makes two fast clicks count as two.
    case WM_LBUTTONDBLCLK:
        MouseDown(window);
        return 0;
    case WM_MOUSEMOVE:
        MouseMove(window, lParam);
        return 0;
    case WM_LBUTTONUP:
        MouseUp(window, lParam);
        return 0;
    case WM_KEYDOWN:
        KeyDown(window, wParam);
        return 0;
    case WM_KEYUP:
        KeyUp(window, wParam);
        return 0;
    case WM_SETFOCUS:
        SetFocused(window, true);
        return 0;
    case WM_KILLFOCUS:
        SetFocused(window, false);
        return 0;
    // Nothing to store: FaceOf asks IsWindowEnabled at the next paint.
    case WM_ENABLE:
        Redraw(window);
        return 0;
    case WM_SETTEXT: {
        // The default procedure handles the new caption first; the redraw then makes the paint
        // read it again.
        const LRESULT result = DefWindowProc(window, message, wParam, lParam);
        Redraw(window);
        return result;
    }
    case WM_ERASEBKGND:
        return 1; // the paint covers what the button shows
    case WM_PAINT:
        Paint(window);
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}
