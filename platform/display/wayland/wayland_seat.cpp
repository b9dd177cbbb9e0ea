#include "platform/display/wayland/wayland_seat.h"

#include "platform/kernel/clock.h"
#include "platform/user/input.h"
#include "platform/user/window.h"

#include <wayland-client.h>
#include <wayland-cursor.h>

#include <algorithm>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The kernel's codes of the mouse buttons (linux/input-event-codes.h).
constexpr std::uint32_t buttonLeft = 0x110;
constexpr std::uint32_t buttonRight = 0x111;
constexpr std::uint32_t buttonMiddle = 0x112;
constexpr int cursorSize = 24;

std::int16_t ToInt16(int value)
{
    return static_cast<std::int16_t>(std::clamp(value, -0x8000, 0x7FFF));
}

// The screen pixel under a point of the surface (24.8 fixed point: a unit
// of a surface of scale 2 holds two screen pixels, told apart by its fraction).
int ScreenPixels(wl_fixed_t at, int pixelsPerUnit)
{
    std::int64_t scaled = std::int64_t{at} * pixelsPerUnit;
    return static_cast<int>(scaled >= 0 ? scaled / 256 : -((-scaled + 255) / 256));
}

POINT OnScreen(const WaylandSurfaceTarget& target, wl_fixed_t x, wl_fixed_t y)
{
    return POINT{ToInt16(target.origin.x + ScreenPixels(x, target.pixelsPerUnit)),
                 ToInt16(target.origin.y + ScreenPixels(y, target.pixelsPerUnit))};
}

// The compositor's keymap file, read whole.
std::string ReadKeymap(int file, std::uint32_t size)
{
    std::string text;
    void* memory = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file, 0);
    if (memory != MAP_FAILED) {
        const char* bytes = static_cast<const char*>(memory);
        text.assign(bytes, std::find(bytes, bytes + size, '\0'));
        munmap(memory, size);
    }
    return text;
}

} // namespace

const wl_seat_listener WaylandSeat::seatListener{Capabilities, SeatName};
const wl_pointer_listener WaylandSeat::pointerListener{
    PointerEnter, PointerLeave,      PointerMotion,   PointerButton,       PointerAxis,
    PointerFrame, PointerAxisSource, PointerAxisStop, PointerAxisDiscrete, PointerAxisValue120};
const wl_keyboard_listener WaylandSeat::keyboardListener{
    KeyboardKeymap, KeyboardEnter, KeyboardLeave, KeyboardKey, KeyboardModifiers, KeyboardRepeat};

WaylandSeat::WaylandSeat(wl_seat* seat, wl_compositor* compositor, wl_shm* shm,
                         WaylandTargetLookup lookup)
    : seat_(seat), compositor_(compositor), shm_(shm), lookup_(std::move(lookup))
{
    if (seat_ != nullptr)
        wl_seat_add_listener(seat_, &seatListener, this);
}

WaylandSeat::~WaylandSeat()
{
    if (cursorSurface_ != nullptr)
        wl_surface_destroy(cursorSurface_);
    if (cursorTheme_ != nullptr)
        wl_cursor_theme_destroy(cursorTheme_);
    if (pointer_ != nullptr)
        wl_pointer_release(pointer_);
    if (keyboard_ != nullptr)
        wl_keyboard_release(keyboard_);
}

int WaylandSeat::TakeFedCount()
{
    int fed = fed_;
    fed_ = 0;
    return fed;
}

void WaylandSeat::FinishBatch()
{
    if (focusLost_ && !focusHeld_)
        InputDeactivateApp();
    focusLost_ = false;
}

void WaylandSeat::ShowCursor(bool shown)
{
    if (cursorShown_ == shown)
        return;
    cursorShown_ = shown;
    ApplyCursor();
}

void WaylandSeat::ForgetSurface(wl_surface* surface)
{
    if (pointerSurface_ != surface)
        return;
    pointerSurface_ = nullptr;
    pointerOver_.reset();
}

std::optional<DWORD> WaylandSeat::NextRepeatIn(DWORD now) const
{
    if (!heldKey_)
        return std::nullopt;
    auto left = static_cast<std::int32_t>(nextRepeat_ - now);
    return static_cast<DWORD>(std::max(left, 0));
}

void WaylandSeat::RepeatHeldKey(DWORD now)
{
    if (!heldKey_ || repeatRate_ <= 0)
        return;
    DWORD interval = static_cast<DWORD>(std::max(1000 / repeatRate_, 1));
    while (heldKey_ && static_cast<std::int32_t>(now - nextRepeat_) >= 0) {
        keys_.Key(*heldKey_, true);
        ++fed_;
        nextRepeat_ += interval;
    }
}

void WaylandSeat::Capabilities(void* data, wl_seat*, std::uint32_t capabilities)
{
    auto* seat = static_cast<WaylandSeat*>(data);
    bool pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
    bool keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    if (pointer && seat->pointer_ == nullptr) {
        seat->pointer_ = wl_seat_get_pointer(seat->seat_);
        wl_pointer_add_listener(seat->pointer_, &pointerListener, seat);
    } else if (!pointer && seat->pointer_ != nullptr) {
        wl_pointer_release(seat->pointer_);
        seat->pointer_ = nullptr;
        seat->pointerOver_.reset();
    }
    if (keyboard && seat->keyboard_ == nullptr) {
        seat->keyboard_ = wl_seat_get_keyboard(seat->seat_);
        wl_keyboard_add_listener(seat->keyboard_, &keyboardListener, seat);
    } else if (!keyboard && seat->keyboard_ != nullptr) {
        wl_keyboard_release(seat->keyboard_);
        seat->keyboard_ = nullptr;
    }
}

void WaylandSeat::SeatName(void*, wl_seat*, const char*) {}

void WaylandSeat::PointerEnter(void* data, wl_pointer*, std::uint32_t serial, wl_surface* surface,
                               wl_fixed_t x, wl_fixed_t y)
{
    auto* seat = static_cast<WaylandSeat*>(data);
    seat->enterSerial_ = serial;
    seat->pointerSurface_ = surface;
    seat->pointerOver_ = seat->lookup_(surface);
    seat->ApplyCursor();
    if (!seat->pointerOver_)
        return;
    POINT position = OnScreen(*seat->pointerOver_, x, y);
    seat->cursor_ = position;
    InputCursorPlaced(position.x, position.y);
}

void WaylandSeat::PointerLeave(void* data, wl_pointer*, std::uint32_t, wl_surface*)
{
    auto* seat = static_cast<WaylandSeat*>(data);
    seat->pointerSurface_ = nullptr;
    seat->pointerOver_.reset();
}

void WaylandSeat::PointerMotion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y)
{
    auto* seat = static_cast<WaylandSeat*>(data);
    if (seat->pointerOver_)
        seat->MoveTo(OnScreen(*seat->pointerOver_, x, y));
}

void WaylandSeat::PointerButton(void* data, wl_pointer*, std::uint32_t, std::uint32_t,
                                std::uint32_t button, std::uint32_t state)
{
    auto* seat = static_cast<WaylandSeat*>(data);
    if (!seat->pointerOver_)
        return;
    bool down = state == WL_POINTER_BUTTON_STATE_PRESSED;
    switch (button) {
    case buttonLeft:
        InputMouseButton(MouseButton::Left, down);
        break;
    case buttonRight:
        InputMouseButton(MouseButton::Right, down);
        break;
    case buttonMiddle:
        InputMouseButton(MouseButton::Middle, down);
        break;
    default:
        return;
    }
    ++seat->fed_;
}

// The old system had no wheel; here it is input like a click, a press and
// release of the middle button where the cursor is.
void WaylandSeat::PointerAxis(void* data, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t)
{
    auto* seat = static_cast<WaylandSeat*>(data);
    if (!seat->pointerOver_)
        return;
    InputMouseButton(MouseButton::Middle, true);
    InputMouseButton(MouseButton::Middle, false);
    ++seat->fed_;
}

void WaylandSeat::PointerFrame(void*, wl_pointer*) {}
void WaylandSeat::PointerAxisSource(void*, wl_pointer*, std::uint32_t) {}
void WaylandSeat::PointerAxisStop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
void WaylandSeat::PointerAxisDiscrete(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
void WaylandSeat::PointerAxisValue120(void*, wl_pointer*, std::uint32_t, std::int32_t) {}

void WaylandSeat::KeyboardKeymap(void* data, wl_keyboard*, std::uint32_t format, std::int32_t file,
                                 std::uint32_t size)
{
    auto* seat = static_cast<WaylandSeat*>(data);
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1)
        seat->keys_.TakeKeymap(ReadKeymap(file, size).c_str());
    close(file);
}

void WaylandSeat::KeyboardEnter(void* data, wl_keyboard*, std::uint32_t, wl_surface* surface,
                                wl_array*)
{
    auto* seat = static_cast<WaylandSeat*>(data);
    std::optional<WaylandSurfaceTarget> target = seat->lookup_(surface);
    if (!target)
        return;
    seat->focusHeld_ = true;
    // A window that a modal dialog has disabled, or one already active,
    // keeps the activation where it is.
    if (IsWindowEnabled(target->window) && GetActiveWindow() != target->window)
        SetActiveWindow(target->window);
    ++seat->fed_;
}

void WaylandSeat::KeyboardLeave(void* data, wl_keyboard*, std::uint32_t, wl_surface*)
{
    auto* seat = static_cast<WaylandSeat*>(data);
    seat->focusHeld_ = false;
    seat->focusLost_ = true;
    seat->heldKey_.reset();
}

void WaylandSeat::KeyboardKey(void* data, wl_keyboard*, std::uint32_t, std::uint32_t,
                              std::uint32_t key, std::uint32_t state)
{
    auto* seat = static_cast<WaylandSeat*>(data);
    if (!seat->focusHeld_)
        return;
    bool down = state == WL_KEYBOARD_KEY_STATE_PRESSED;
    seat->keys_.Key(key, down);
    ++seat->fed_;
    if (down && seat->keys_.Repeats(key) && seat->repeatRate_ > 0) {
        seat->heldKey_ = key;
        seat->nextRepeat_ = GetTickCount() + static_cast<DWORD>(seat->repeatDelay_);
    } else if (!down && seat->heldKey_ == key) {
        seat->heldKey_.reset();
    }
}

void WaylandSeat::KeyboardModifiers(void* data, wl_keyboard*, std::uint32_t,
                                    std::uint32_t depressed, std::uint32_t latched,
                                    std::uint32_t locked, std::uint32_t group)
{
    static_cast<WaylandSeat*>(data)->keys_.Modifiers(depressed, latched, locked, group);
}

void WaylandSeat::KeyboardRepeat(void* data, wl_keyboard*, std::int32_t rate, std::int32_t delay)
{
    auto* seat = static_cast<WaylandSeat*>(data);
    seat->repeatRate_ = std::max(rate, 0);
    seat->repeatDelay_ = std::max(delay, 0);
    if (seat->repeatRate_ == 0)
        seat->heldKey_.reset();
}

void WaylandSeat::MoveTo(POINT position)
{
    if (cursor_ && cursor_->x == position.x && cursor_->y == position.y)
        return;
    cursor_ = position;
    InputMouseMove(position.x, position.y);
    ++fed_;
}

// The arrow comes from the user's cursor theme, at the size for the scale of
// the surface it is over, in a buffer of that scale so that it is sharp;
// without a theme the compositor's own stays.
void WaylandSeat::ApplyCursor()
{
    if (pointer_ == nullptr || !pointerOver_)
        return;
    if (!cursorShown_) {
        wl_pointer_set_cursor(pointer_, enterSerial_, nullptr, 0, 0);
        return;
    }
    int scale = std::max(pointerOver_->pixelsPerUnit, 1);
    if (cursorTheme_ != nullptr && cursorThemeScale_ != scale) {
        wl_cursor_theme_destroy(cursorTheme_);
        cursorTheme_ = nullptr;
    }
    if (cursorTheme_ == nullptr) {
        cursorTheme_ = wl_cursor_theme_load(nullptr, cursorSize * scale, shm_);
        cursorThemeScale_ = scale;
    }
    wl_cursor* arrow =
        cursorTheme_ != nullptr ? wl_cursor_theme_get_cursor(cursorTheme_, "left_ptr") : nullptr;
    if (arrow == nullptr || arrow->image_count == 0)
        return;
    wl_cursor_image* image = arrow->images[0];
    if (cursorSurface_ == nullptr)
        cursorSurface_ = wl_compositor_create_surface(compositor_);
    // A buffer of a scale is a whole number of the surface's units.
    auto bufferScale = static_cast<std::uint32_t>(scale);
    if (image->width % bufferScale != 0 || image->height % bufferScale != 0)
        bufferScale = 1;
    wl_surface_set_buffer_scale(cursorSurface_, static_cast<std::int32_t>(bufferScale));
    wl_surface_attach(cursorSurface_, wl_cursor_image_get_buffer(image), 0, 0);
    wl_surface_damage(cursorSurface_, 0, 0, static_cast<std::int32_t>(image->width),
                      static_cast<std::int32_t>(image->height));
    wl_surface_commit(cursorSurface_);
    wl_pointer_set_cursor(pointer_, enterSerial_, cursorSurface_,
                          static_cast<std::int32_t>(image->hotspot_x / bufferScale),
                          static_cast<std::int32_t>(image->hotspot_y / bufferScale));
}
