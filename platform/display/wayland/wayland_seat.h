// The seat's pointer and keyboard, fed into the input source: positions in
// screen coordinates through the surface they are over, buttons, the wheel as
// a middle click, keys through the compositor's keymap, the keyboard focus as
// activation. A pointer that enters a surface is placed there, not moved.
#pragma once

#include "platform/display/wayland/wayland_keyboard.h"
#include "platform/types.h"

#include <functional>
#include <optional>

struct wl_cursor_theme;
struct wl_keyboard;
struct wl_pointer;
struct wl_seat;
struct wl_shm;
struct wl_surface;
struct wl_compositor;

// What the seat needs to know of a surface of ours.
struct WaylandSurfaceTarget {
    HWND window = 0;
    POINT origin{};        // the screen point of the surface's top-left pixel
    int pixelsPerUnit = 1; // screen pixels a side per unit of the surface's coordinates
};
using WaylandTargetLookup = std::function<std::optional<WaylandSurfaceTarget>(wl_surface*)>;

class WaylandSeat {
public:
    WaylandSeat(wl_seat* seat, wl_compositor* compositor, wl_shm* shm, WaylandTargetLookup lookup);
    ~WaylandSeat();
    WaylandSeat(const WaylandSeat&) = delete;
    WaylandSeat& operator=(const WaylandSeat&) = delete;

    // How many events were fed in since the last call.
    int TakeFedCount();
    // After a batch of events: when a surface of ours lost the keyboard and
    // none has it now, another program took the activation.
    void FinishBatch();
    // The arrow, or no cursor at all, over our surfaces.
    void ShowCursor(bool shown);
    // A surface is going: events that still name it are dropped.
    void ForgetSurface(wl_surface* surface);
    // The client repeats a held key, at the compositor's rate after its delay:
    // how long until the next repeat is due (nullopt: no key is held), and
    // the repeats that are due at tick `now`, fed in.
    std::optional<DWORD> NextRepeatIn(DWORD now) const;
    void RepeatHeldKey(DWORD now);

private:
    static const struct wl_seat_listener seatListener;
    static const struct wl_pointer_listener pointerListener;
    static const struct wl_keyboard_listener keyboardListener;

    static void Capabilities(void* data, wl_seat* seat, std::uint32_t capabilities);
    static void SeatName(void* data, wl_seat* seat, const char* name);
    static void PointerEnter(void* data, wl_pointer* pointer, std::uint32_t serial,
                             wl_surface* surface, std::int32_t x, std::int32_t y);
    static void PointerLeave(void* data, wl_pointer* pointer, std::uint32_t serial,
                             wl_surface* surface);
    static void PointerMotion(void* data, wl_pointer* pointer, std::uint32_t time, std::int32_t x,
                              std::int32_t y);
    static void PointerButton(void* data, wl_pointer* pointer, std::uint32_t serial,
                              std::uint32_t time, std::uint32_t button, std::uint32_t state);
    static void PointerAxis(void* data, wl_pointer* pointer, std::uint32_t time, std::uint32_t axis,
                            std::int32_t value);
    static void PointerFrame(void* data, wl_pointer* pointer);
    static void PointerAxisSource(void* data, wl_pointer* pointer, std::uint32_t source);
    static void PointerAxisStop(void* data, wl_pointer* pointer, std::uint32_t time,
                                std::uint32_t axis);
    static void PointerAxisDiscrete(void* data, wl_pointer* pointer, std::uint32_t axis,
                                    std::int32_t discrete);
    static void PointerAxisValue120(void* data, wl_pointer* pointer, std::uint32_t axis,
                                    std::int32_t value);
    static void KeyboardKeymap(void* data, wl_keyboard* keyboard, std::uint32_t format,
                               std::int32_t file, std::uint32_t size);
    static void KeyboardEnter(void* data, wl_keyboard* keyboard, std::uint32_t serial,
                              wl_surface* surface, struct wl_array* keys);
    static void KeyboardLeave(void* data, wl_keyboard* keyboard, std::uint32_t serial,
                              wl_surface* surface);
    static void KeyboardKey(void* data, wl_keyboard* keyboard, std::uint32_t serial,
                            std::uint32_t time, std::uint32_t key, std::uint32_t state);
    static void KeyboardModifiers(void* data, wl_keyboard* keyboard, std::uint32_t serial,
                                  std::uint32_t depressed, std::uint32_t latched,
                                  std::uint32_t locked, std::uint32_t group);
    static void KeyboardRepeat(void* data, wl_keyboard* keyboard, std::int32_t rate,
                               std::int32_t delay);

    void MoveTo(POINT position);
    void ApplyCursor();

    wl_seat* seat_;
    wl_compositor* compositor_;
    wl_shm* shm_;
    WaylandTargetLookup lookup_;
    wl_pointer* pointer_ = nullptr;
    wl_keyboard* keyboard_ = nullptr;
    WaylandKeyboard keys_;
    wl_surface* pointerSurface_ = nullptr;
    std::optional<WaylandSurfaceTarget> pointerOver_;
    std::optional<POINT> cursor_; // where the input source last heard the cursor is
    std::uint32_t enterSerial_ = 0;
    bool cursorShown_ = true;
    wl_cursor_theme* cursorTheme_ = nullptr;
    int cursorThemeScale_ = 1; // the scale it was loaded for
    wl_surface* cursorSurface_ = nullptr;
    std::optional<std::uint32_t> heldKey_; // the key that repeats
    DWORD nextRepeat_ = 0;                 // the tick of its next repeat
    int repeatRate_ = 25;                  // repeats a second; 0: none
    int repeatDelay_ = 600;                // milliseconds before the first
    int fed_ = 0;
    bool focusLost_ = false;
    bool focusHeld_ = false;
};
