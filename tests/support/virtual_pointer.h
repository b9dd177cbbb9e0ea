// A pointer that a test moves on a Wayland compositor (wlroots' virtual
// pointer), for a session that has no pointer of its own. The test process
// itself is the client, at the compositor's socket path.
#pragma once

#include <string>

struct wl_display;
struct zwlr_virtual_pointer_v1;

class VirtualPointer {
public:
    // False from Usable() when the compositor cannot be reached or offers no
    // virtual pointers.
    explicit VirtualPointer(const std::string& socketPath);
    ~VirtualPointer();
    VirtualPointer(const VirtualPointer&) = delete;
    VirtualPointer& operator=(const VirtualPointer&) = delete;

    bool Usable() const { return pointer_ != nullptr; }
    // Moves the pointer to (x, y) of a layout of the given size; true once
    // the compositor has taken it.
    bool MoveTo(int x, int y, int layoutWidth, int layoutHeight);
    // A press and release of the left button where the pointer is.
    bool Click();

private:
    wl_display* display_ = nullptr;
    zwlr_virtual_pointer_v1* pointer_ = nullptr;
};
