/*
 * Binds the compositor's globals as the registry announces them and keeps the list of outputs
 * current from their events. ConnectToCompositor starts the listeners and waits until the first
 * descriptions are in; afterwards the same callbacks run whenever the caller dispatches events,
 * and report through outputsChanged. Output values arrive one by one and count as complete only at
 * a done event, where OutputDone works out the whole scale. A removed output is only marked, and
 * the caller frees it with DropGoneOutputs once nothing refers to it. The listeners hold pointers
 * into the WaylandConnection, so it must stay at one address while connected.
 */
#include "platform/display/wayland/wayland_connection.h"

#include "wlr-input-inhibitor-unstable-v1-client-protocol.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

#include <wayland-client.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

constexpr int compositorGoneExitCode = 2;

// Used for messages only: libwayland reads the variable itself and falls back to the same
// wayland-0.
const char* CompositorName()
{
    const char* name = std::getenv("WAYLAND_DISPLAY");
    return name != nullptr && name[0] != '\0' ? name : "wayland-0";
}

// Takes the lower of the two versions: asking for more than is offered is a protocol error, and
// more than wanted could bring events that the listeners here do not know. Offered 6 and wanted 3
// binds 3.
template <typename Proxy>
Proxy* Bind(wl_registry* registry, std::uint32_t name, const wl_interface& interface,
            std::uint32_t offered, std::uint32_t wanted)
{
    return static_cast<Proxy*>(
        wl_registry_bind(registry, name, &interface, std::min(offered, wanted)));
}

// wlroots puts every output at 0, 0 here: where xdg-output is offered, its
// description gives the place and the size.
void OutputGeometry(void* data, wl_output*, std::int32_t x, std::int32_t y, std::int32_t,
                    std::int32_t, std::int32_t, const char*, const char*, std::int32_t)
{
    auto* output = static_cast<WaylandOutput*>(data);
    if (output->description != nullptr)
        return;
    output->x = x;
    output->y = y;
}

void OutputMode(void* data, wl_output*, std::uint32_t flags, std::int32_t width,
                std::int32_t height, std::int32_t)
{
    auto* output = static_cast<WaylandOutput*>(data);
    // An output may list other modes too; only the current one counts.
    if ((flags & WL_OUTPUT_MODE_CURRENT) == 0)
        return;
    // Stored even where xdg-output gives the layout's size, since WholeOutputScale compares the
    // two.
    output->modeWidth = width;
    output->modeHeight = height;
    if (output->description != nullptr)
        return;
    output->width = width;
    output->height = height;
}

// Only noted here; the scale in use changes at the done event, when the mode and the size are
// known as well.
void OutputScale(void* data, wl_output*, std::int32_t factor)
{
    static_cast<WaylandOutput*>(data)->announcedScale = factor;
}

// Ends a batch of changes, the first one and each later one, so the scale is worked out from
// values that belong together.
void OutputDone(void* data, wl_output*)
{
    auto* output = static_cast<WaylandOutput*>(data);
    output->scale = WholeOutputScale(*output);
    output->ready = true;
    *output->changed = true;
}

// These two events came with version 4 of wl_output, and AddOutput binds 3 at most; the functions
// fill the listener's places.
void OutputName(void*, wl_output*, const char*) {}
void OutputDescription(void*, wl_output*, const char*) {}

const wl_output_listener outputListener{OutputGeometry, OutputMode, OutputDone,
                                        OutputScale,    OutputName, OutputDescription};

// Position and size take effect with the done event that follows, so neither sets changed itself.
void DescriptionPosition(void* data, zxdg_output_v1*, std::int32_t x, std::int32_t y)
{
    auto* output = static_cast<WaylandOutput*>(data);
    output->x = x;
    output->y = y;
}

void DescriptionSize(void* data, zxdg_output_v1*, std::int32_t width, std::int32_t height)
{
    auto* output = static_cast<WaylandOutput*>(data);
    output->width = width;
    output->height = height;
}

// Before version 3 the description ends with a done of its own.
void DescriptionDone(void* data, zxdg_output_v1* description)
{
    // From version 3 on, wl_output's own done covers these values too, and calling OutputDone here
    // would be needless. It does not use its second argument, hence the null.
    if (zxdg_output_v1_get_version(description) < 3)
        OutputDone(data, nullptr);
}

void DescriptionName(void*, zxdg_output_v1*, const char*) {}
void DescriptionText(void*, zxdg_output_v1*, const char*) {}

const zxdg_output_v1_listener descriptionListener{
    DescriptionPosition, DescriptionSize, DescriptionDone, DescriptionName, DescriptionText};

// Called both for a new output and when the manager appears, because the registry may announce
// them in either order. The first check waits for the manager, the second keeps an output from
// being described twice.
void Describe(WaylandConnection& connection, WaylandOutput& output)
{
    if (connection.outputManager == nullptr || output.description != nullptr)
        return;
    output.description =
        zxdg_output_manager_v1_get_xdg_output(connection.outputManager, output.output);
    zxdg_output_v1_add_listener(output.description, &descriptionListener, &output);
}

// A compositor may treat a client that leaves its pings unanswered as hung.
void PingBack(void*, xdg_wm_base* wmBase, std::uint32_t serial)
{
    xdg_wm_base_pong(wmBase, serial);
}

const xdg_wm_base_listener wmBaseListener{PingBack};

void AddOutput(WaylandConnection& connection, std::uint32_t name, std::uint32_t version)
{
    // Allocated on its own, so that the address given to the listeners stays valid when the vector
    // of outputs grows.
    auto output = std::make_unique<WaylandOutput>();
    output->name = name;
    output->changed = &connection.outputsChanged;
    output->output = Bind<wl_output>(connection.registry, name, wl_output_interface, version, 3);
    wl_output_add_listener(output->output, &outputListener, output.get());
    Describe(connection, *output);
    connection.outputs.push_back(std::move(output));
}

// Runs for each global at the start and again for those that appear later, such as an output
// plugged in. Interfaces are told apart by name, and those not listed are ignored.
void AddGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
               std::uint32_t version)
{
    auto& connection = *static_cast<WaylandConnection*>(data);
    auto is = [interface](const wl_interface& known) {
        return std::strcmp(interface, known.name) == 0;
    };
    if (is(wl_compositor_interface)) {
        // Surfaces take the version of their compositor object, so this number tells the presenter
        // whether wl_surface_damage_buffer, new in version 4, may be used.
        connection.compositorVersion = std::min<std::uint32_t>(version, 4);
        connection.compositor =
            Bind<wl_compositor>(registry, name, wl_compositor_interface, version, 4);
    } else if (is(wl_shm_interface)) {
        connection.shm = Bind<wl_shm>(registry, name, wl_shm_interface, version, 1);
    } else if (is(xdg_wm_base_interface)) {
        connection.wmBase = Bind<xdg_wm_base>(registry, name, xdg_wm_base_interface, version, 1);
        xdg_wm_base_add_listener(connection.wmBase, &wmBaseListener, nullptr);
    } else if (is(zwlr_layer_shell_v1_interface)) {
        connection.layerShell =
            Bind<zwlr_layer_shell_v1>(registry, name, zwlr_layer_shell_v1_interface, version, 4);
    } else if (is(zwlr_input_inhibit_manager_v1_interface)) {
        connection.inhibitManager = Bind<zwlr_input_inhibit_manager_v1>(
            registry, name, zwlr_input_inhibit_manager_v1_interface, version, 1);
    } else if (is(wl_seat_interface) && connection.seat == nullptr) {
        connection.seatVersion = std::min<std::uint32_t>(version, 5);
        connection.seat = Bind<wl_seat>(registry, name, wl_seat_interface, version, 5);
    } else if (is(zxdg_output_manager_v1_interface)) {
        connection.outputManager = Bind<zxdg_output_manager_v1>(
            registry, name, zxdg_output_manager_v1_interface, version, 3);
        // Outputs announced before the manager are still without a description.
        for (auto& output : connection.outputs)
            Describe(connection, *output);
    } else if (is(wl_output_interface)) {
        AddOutput(connection, name, version);
    }
}

// Only marks the output, because views may still point to it. The names of other globals match no
// output and change nothing.
void RemoveGlobal(void* data, wl_registry*, std::uint32_t name)
{
    auto& connection = *static_cast<WaylandConnection*>(data);
    for (auto& output : connection.outputs) {
        if (output->name == name) {
            output->gone = true;
            connection.outputsChanged = true;
        }
    }
}

const wl_registry_listener registryListener{AddGlobal, RemoveGlobal};

void ReleaseOutput(WaylandOutput& output)
{
    if (output.description != nullptr)
        zxdg_output_v1_destroy(output.description);
    // The release request, new in version 3, tells the compositor that the object is no longer
    // used; for an older one only the client's side can be destroyed.
    if (wl_output_get_version(output.output) >= WL_OUTPUT_RELEASE_SINCE_VERSION)
        wl_output_release(output.output);
    else
        wl_output_destroy(output.output);
}

} // namespace

// Falls back to the announced scale, at least 1, when a size is missing, which also keeps the
// division below from a zero.
int WholeOutputScale(const WaylandOutput& output)
{
    int announced = std::max(output.announcedScale, 1);
    if (output.description == nullptr || output.width <= 0 || output.height <= 0 ||
        output.modeWidth <= 0 || output.modeHeight <= 0)
        return announced;
    // The layout's size is the mode's divided by the scale and rounded to a
    // whole pixel; the areas' ratio is the same whatever the transform. The
    // small margin takes 1.5 to 2 despite that rounding.
    double fractional = std::sqrt(static_cast<double>(output.modeWidth) * output.modeHeight /
                                  (static_cast<double>(output.width) * output.height));
    // A 2560 x 1440 mode laid out as 1707 x 960 gives about 1.4999; with 0.505 added that is
    // 2.0049, so 2, where 0.5 would have left 1. A scale of 1.25 gives 1.755, so 1.
    return std::max(static_cast<int>(std::floor(fractional + 0.505)), 1);
}

// On failure the connection is left empty again, so the caller needs no cleanup.
bool ConnectToCompositor(WaylandConnection& connection, std::string& error)
{
    connection.display = wl_display_connect(nullptr);
    if (connection.display == nullptr) {
        error = std::string("cannot connect to the Wayland compositor ") + CompositorName();
        return false;
    }
    connection.registry = wl_display_get_registry(connection.display);
    wl_registry_add_listener(connection.registry, &registryListener, &connection);
    // The globals, then the outputs' descriptions (two kinds of them).
    if (wl_display_roundtrip(connection.display) < 0 ||
        wl_display_roundtrip(connection.display) < 0 ||
        wl_display_roundtrip(connection.display) < 0) {
        error = "the Wayland compositor did not answer";
        DisconnectFromCompositor(connection);
        return false;
    }
    // The seat, the input inhibitor and xdg-output may be missing; one of the two shells is
    // enough.
    if (connection.compositor == nullptr || connection.shm == nullptr ||
        (connection.wmBase == nullptr && connection.layerShell == nullptr)) {
        error = "the Wayland compositor offers no shared memory or no shell";
        DisconnectFromCompositor(connection);
        return false;
    }
    // The first done events have set the flag; cleared, it stands only for changes after this
    // point.
    connection.outputsChanged = false;
    return true;
}

// Also serves the failed connect, so each global may be null. The caller must already have
// destroyed the surfaces, the inhibitor and the seat's devices made from these objects.
void DisconnectFromCompositor(WaylandConnection& connection)
{
    if (connection.display == nullptr)
        return;
    for (auto& output : connection.outputs)
        ReleaseOutput(*output);
    connection.outputs.clear();
    if (connection.seat != nullptr)
        wl_seat_destroy(connection.seat);
    if (connection.outputManager != nullptr)
        zxdg_output_manager_v1_destroy(connection.outputManager);
    if (connection.inhibitManager != nullptr)
        zwlr_input_inhibit_manager_v1_destroy(connection.inhibitManager);
    // The shell's destroy request came with version 3.
    if (connection.layerShell != nullptr &&
        zwlr_layer_shell_v1_get_version(connection.layerShell) >=
            ZWLR_LAYER_SHELL_V1_DESTROY_SINCE_VERSION)
        zwlr_layer_shell_v1_destroy(connection.layerShell);
    else if (connection.layerShell != nullptr)
        wl_proxy_destroy(reinterpret_cast<wl_proxy*>(connection.layerShell));
    if (connection.wmBase != nullptr)
        xdg_wm_base_destroy(connection.wmBase);
    if (connection.shm != nullptr)
        wl_shm_destroy(connection.shm);
    if (connection.compositor != nullptr)
        wl_compositor_destroy(connection.compositor);
    if (connection.registry != nullptr)
        wl_registry_destroy(connection.registry);
    // Comes last, since destroying a proxy still uses its display.
    wl_display_disconnect(connection.display);
    // Back to null pointers, which makes a second call return at the top.
    connection = WaylandConnection{};
}

void DropGoneOutputs(WaylandConnection& connection)
{
    auto& outputs = connection.outputs;
    // Released before the erase: remove_if moves the kept pointers over the gone ones, after which
    // those outputs could not be reached. The kept outputs themselves do not move, so pointers to
    // them stay valid.
    for (auto& output : outputs) {
        if (output->gone)
            ReleaseOutput(*output);
    }
    outputs.erase(std::remove_if(outputs.begin(), outputs.end(),
                                 [](const auto& output) { return output->gone; }),
                  outputs.end());
}

void EndForLostCompositor(wl_display* display)
{
    // Stays null unless the failure was a protocol error, so a plain loss of the connection gets
    // the general message.
    const wl_interface* interface = nullptr;
    if (wl_display_get_error(display) == EPROTO) {
        std::uint32_t id = 0;
        wl_display_get_protocol_error(display, &interface, &id);
    }
    // The pointer is that of the interface the failing object was bound with, so comparing
    // addresses is enough.
    if (interface == &zwlr_input_inhibit_manager_v1_interface)
        std::fprintf(stderr,
                     "nimbrel: another program holds the input of the Wayland compositor %s "
                     "(a screen locker); the saver cannot start over it\n",
                     CompositorName());
    else
        std::fprintf(stderr, "nimbrel: lost the connection to the Wayland compositor %s\n",
                     CompositorName());
    // Ends without running destructors or exit handlers, which would send requests on the failed
    // connection. Standard error is unbuffered, so the line above is already out.
    _exit(compositorGoneExitCode);
}
