// The connection to a Wayland compositor and the globals that the display
// uses: the compositor, shared memory, the shells, the input inhibitor, the
// seat and the outputs, which come and go while the program runs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct wl_compositor;
struct wl_display;
struct wl_output;
struct wl_registry;
struct wl_seat;
struct wl_shm;
struct xdg_wm_base;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;
struct zwlr_input_inhibit_manager_v1;
struct zwlr_layer_shell_v1;

struct WaylandOutput {
    std::uint32_t name = 0; // the registry's name of the global
    wl_output* output = nullptr;
    zxdg_output_v1* description = nullptr; // its place and size in the layout, where offered
    int x = 0;                             // the place in the compositor's layout
    int y = 0;
    int width = 0; // the size in the layout (the current mode's, where xdg-output is missing)
    int height = 0;
    int modeWidth = 0; // the current mode's size, in the output's own pixels
    int modeHeight = 0;
    int announcedScale = 1;  // wl_output's whole number (a fractional scale rounded up)
    int scale = 1;           // WholeOutputScale, once the description is done
    bool ready = false;      // its first description is complete
    bool gone = false;       // the compositor took it away; dropped by DropGoneOutputs
    bool* changed = nullptr; // the connection's outputsChanged
};

struct WaylandConnection {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_compositor* compositor = nullptr;
    std::uint32_t compositorVersion = 0;
    wl_shm* shm = nullptr;
    xdg_wm_base* wmBase = nullptr;
    zwlr_layer_shell_v1* layerShell = nullptr;
    zwlr_input_inhibit_manager_v1* inhibitManager = nullptr;
    zxdg_output_manager_v1* outputManager = nullptr;
    wl_seat* seat = nullptr;
    std::uint32_t seatVersion = 0;
    // In the order the compositor announced them; the first is the primary.
    std::vector<std::unique_ptr<WaylandOutput>> outputs;
    bool outputsChanged = false; // set when one came, changed or went
};

// Connects to the compositor that WAYLAND_DISPLAY or WAYLAND_SOCKET names and
// learns its globals and outputs. False with the reason when there is none,
// or it lacks shared memory or both shells.
bool ConnectToCompositor(WaylandConnection& connection, std::string& error);
void DisconnectFromCompositor(WaylandConnection& connection);

// The output's scale as a whole number. Where xdg-output gives the layout's
// size, the fractional scale that the mode stands for is rounded to the
// nearest whole number (wl_output announces 1.25 as 2); else wl_output's.
int WholeOutputScale(const WaylandOutput& output);

// Forgets the outputs marked gone; their views must have gone first.
void DropGoneOutputs(WaylandConnection& connection);

// When the connection has failed: one line on standard error and the program
// ends at once with 2. Nothing more may touch the dead connection; the lock of
// nimbrel.lock goes with the process.
[[noreturn]] void EndForLostCompositor(wl_display* display);
