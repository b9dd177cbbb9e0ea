/*
 * Connects to a Wayland compositor as a client and sends it pointer motion and button events
 * through a virtual pointer. The constructor gathers the seat and the manager from the registry,
 * makes the pointer from them and then drops both. A failed connection or an absent manager leaves
 * `pointer_` null, which makes `MoveTo` and `Click` return false without sending anything. Each of
 * those calls ends in a round trip, so the compositor has processed its requests by the time it
 * returns true.
 */
#include "tests/support/virtual_pointer.h"

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <cstring>

namespace {

struct Globals {
    wl_seat* seat = nullptr;
    zwlr_virtual_pointer_manager_v1* manager = nullptr;
};

void AddGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
               std::uint32_t)
{
    auto* globals = static_cast<Globals*>(data);
    // Keeps the first seat announced; a later one leaves the binding unchanged.
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && globals->seat == nullptr)
        globals->seat =
            static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        globals->manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}

void RemoveGlobal(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener registryListener{AddGlobal, RemoveGlobal};

} // namespace

VirtualPointer::VirtualPointer(const std::string& socketPath)
    : display_(wl_display_connect(socketPath.c_str()))
{
    if (display_ == nullptr)
        return;
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display_);
    wl_registry_add_listener(registry, &registryListener, &globals);
    // The listener runs inside this round trip, so `globals` is filled only once it returns.
    wl_display_roundtrip(display_);
    if (globals.manager != nullptr)
        pointer_ =
            zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.manager, globals.seat);
    if (globals.manager != nullptr)
        zwlr_virtual_pointer_manager_v1_destroy(globals.manager);
    if (globals.seat != nullptr)
        wl_seat_destroy(globals.seat);
    // The listener holds the address of the local `globals`, so the registry must go before the
    // constructor returns.
    wl_registry_destroy(registry);
    wl_display_roundtrip(display_);
}

VirtualPointer::~VirtualPointer()
{
    if (pointer_ != nullptr)
        zwlr_virtual_pointer_v1_destroy(pointer_);
    if (display_ != nullptr)
        wl_display_disconnect(display_);
}

bool VirtualPointer::MoveTo(int x, int y, int layoutWidth, int layoutHeight)
{
    if (pointer_ == nullptr)
        return false;
    // The position is a fraction of the layout: x 960 with a width of 1920 lands halfway across.
    zwlr_virtual_pointer_v1_motion_absolute(
        pointer_, 0, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
        static_cast<std::uint32_t>(layoutWidth), static_cast<std::uint32_t>(layoutHeight));
    zwlr_virtual_pointer_v1_frame(pointer_);
    return wl_display_roundtrip(display_) >= 0;
}

bool VirtualPointer::Click()
{
    if (pointer_ == nullptr)
        return false;
    constexpr std::uint32_t buttonLeft = 0x110; // linux/input-event-codes.h
    for (auto state : {WL_POINTER_BUTTON_STATE_PRESSED, WL_POINTER_BUTTON_STATE_RELEASED}) {
        // Press and release each get their own frame, so they arrive as two separate pointer
        // events.
        zwlr_virtual_pointer_v1_button(pointer_, 0, buttonLeft, state);
        zwlr_virtual_pointer_v1_frame(pointer_);
    }
    return wl_display_roundtrip(display_) >= 0;
}
