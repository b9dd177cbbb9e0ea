#include "platform/display/wayland/wayland_display.h"

#include "platform/display/display_scale.h"
#include "platform/display/wayland/device_layout.h"
#include "platform/display/wayland/shm_presenter.h"
#include "platform/display/wayland/wayland_connection.h"
#include "platform/display/wayland/wayland_seat.h"
#include "platform/kernel/clock.h"
#include "platform/user/input.h"

#include "wlr-input-inhibitor-unstable-v1-client-protocol.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <vector>

namespace {

// A signal lands between looks at the connection; the slice bounds how long a
// close request from one can wait.
constexpr int longestWaitMs = 100;
constexpr int fallbackWidth = 640;
constexpr int fallbackHeight = 480;

std::int16_t ToInt16(int value)
{
    return static_cast<std::int16_t>(std::clamp(value, -0x8000, 0x7FFF));
}

struct WaylandWindow;

// One surface of a window: on one output for the fullscreen window, the
// window itself for another.
struct View {
    WaylandWindow* window = nullptr;
    WaylandOutput* output = nullptr; // null for a window of its own size
    POINT part{};                    // the window's point that the surface's top-left pixel shows
    wl_surface* surface = nullptr;
    zwlr_layer_surface_v1* layer = nullptr;
    xdg_surface* shellSurface = nullptr;
    xdg_toplevel* toplevel = nullptr;
    std::unique_ptr<ShmPresenter> pixels;
    int bufferScale = 1;             // a window of its own: the scale of the output it last entered
    std::uint32_t enteredOutput = 0; // ... and that output's registry name; 0 for none yet
    bool closed = false;             // the compositor will not show it again
};

struct WaylandWindow {
    HWND handle = 0;
    bool fullscreen = false;
    RECT rect{};
    RECT shownAt{}; // a window of its own: where it shows, in screen pixels
    int scale = 1;  // each of its pixels a scale x scale block of screen pixels
    std::string title;
    bool shown = false;
    std::vector<std::unique_ptr<View>> views;
    bool presented = false; // the views show the surface as it was last presented
    std::uint32_t presentedPaletteVersion = 0;
    bool closeRequested = false; // the compositor asked to close it
    bool entered = false;        // a window of its own came onto an output
    // What was last presented: views that lost their pixels (no free buffer,
    // a new scale) are drawn again from it, since the window layer presents
    // only what changed.
    Surface kept;
};

// Buffer pixels a side for each pixel of the surface: the output's scale.
int BufferScaleOf(const View& view)
{
    return view.output != nullptr ? std::max(view.output->scale, 1) : view.bufferScale;
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool SameRects(const std::vector<RECT>& a, const std::vector<RECT>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), SameRect);
}

void LayerConfigure(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial,
                    std::uint32_t width, std::uint32_t height)
{
    auto* view = static_cast<View*>(data);
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    if (width > 0 && height > 0 &&
        (static_cast<int>(width) != view->pixels->Width() ||
         static_cast<int>(height) != view->pixels->Height())) {
        view->pixels->SetSize(static_cast<int>(width), static_cast<int>(height),
                              BufferScaleOf(*view), 1);
        view->window->presented = false;
    }
    view->pixels->Configured();
}

void LayerClosed(void* data, zwlr_layer_surface_v1*)
{
    static_cast<View*>(data)->closed = true;
}

const zwlr_layer_surface_v1_listener layerListener{LayerConfigure, LayerClosed};

void ShellSurfaceConfigure(void* data, xdg_surface* shellSurface, std::uint32_t serial)
{
    xdg_surface_ack_configure(shellSurface, serial);
    static_cast<View*>(data)->pixels->Configured();
}

const xdg_surface_listener shellSurfaceListener{ShellSurfaceConfigure};

void ToplevelConfigure(void* data, xdg_toplevel*, std::int32_t width, std::int32_t height,
                       wl_array*)
{
    auto* view = static_cast<View*>(data);
    // A fullscreen window takes the size of its output; another keeps its own.
    if (view->output == nullptr || width <= 0 || height <= 0)
        return;
    if (width != view->pixels->Width() || height != view->pixels->Height()) {
        view->pixels->SetSize(width, height, BufferScaleOf(*view), 1);
        view->window->presented = false;
    }
}

// A window of its own keeps the size that the program shows it at: its
// blocks of screen pixels, in the buffer pixels of the output it is on (a
// surface a whole number of units, so an odd size gets a sliver of black).
void SizeOwnWindow(View& view)
{
    const WaylandWindow& window = *view.window;
    int scale = view.bufferScale;
    int width = std::max((window.shownAt.right - window.shownAt.left + scale - 1) / scale, 1);
    int height = std::max((window.shownAt.bottom - window.shownAt.top + scale - 1) / scale, 1);
    xdg_toplevel_set_min_size(view.toplevel, width, height);
    xdg_toplevel_set_max_size(view.toplevel, width, height);
    view.pixels->SetSize(width, height, scale, window.scale);
}

// A window of its own takes the buffer scale of the output it comes onto.
void SurfaceEnter(void* data, wl_surface*, wl_output* output)
{
    auto* view = static_cast<View*>(data);
    const auto* entered = static_cast<const WaylandOutput*>(wl_output_get_user_data(output));
    if (view->output != nullptr || entered == nullptr)
        return;
    view->enteredOutput = entered->name;
    view->window->entered = true;
    int scale = std::max(entered->scale, 1);
    if (scale == view->bufferScale)
        return;
    view->bufferScale = scale;
    SizeOwnWindow(*view);
    view->window->presented = false;
}

void SurfaceLeave(void*, wl_surface*, wl_output*) {}

const wl_surface_listener surfaceListener{SurfaceEnter, SurfaceLeave};

// Passed on once the batch of events is read, so that the wait ends for it.
void ToplevelClose(void* data, xdg_toplevel*)
{
    static_cast<View*>(data)->window->closeRequested = true;
}

void ToplevelBounds(void*, xdg_toplevel*, std::int32_t, std::int32_t) {}
void ToplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}

const xdg_toplevel_listener toplevelListener{ToplevelConfigure, ToplevelClose, ToplevelBounds,
                                             ToplevelCapabilities};

class WaylandDisplay final : public DisplayBackend {
public:
    WaylandDisplay() : scaleChosen_(ScaleChosenByUser()) {}

    ~WaylandDisplay() override
    {
        if (connection_.display == nullptr)
            return;
        for (auto& window : windows_)
            DestroyViews(*window);
        ReleaseInput();
        seat_.reset(); // its objects go before the connection
        DisconnectFromCompositor(connection_);
    }

    bool Connect(std::string& error)
    {
        if (!ConnectToCompositor(connection_, error))
            return false;
        seat_ = std::make_unique<WaylandSeat>(
            connection_.seat, connection_.compositor, connection_.shm,
            [this](wl_surface* surface) { return TargetOf(surface); });
        desktop_ = Desktop();
        monitors_ = Monitors();
        return true;
    }

    // The screen is in device pixels (see DevicePlaces).
    POINT ScreenSize() override
    {
        return POINT{ToInt16(desktop_.right - desktop_.left),
                     ToInt16(desktop_.bottom - desktop_.top)};
    }

    // The pointer is known only once it enters a surface of ours: until then
    // it stands in the middle of the first output, where the password prompt
    // then comes up.
    std::optional<POINT> CursorPosition() override
    {
        std::vector<RECT> monitors = Monitors();
        if (monitors.empty())
            return std::nullopt;
        const RECT& first = monitors.front();
        return POINT{ToInt16((first.left + first.right) / 2),
                     ToInt16((first.top + first.bottom) / 2)};
    }

    std::vector<RECT> Monitors() override
    {
        std::vector<RECT> monitors;
        for (const auto& [output, place] : Places())
            monitors.push_back(place);
        return monitors;
    }

    // The scale of the output nearest the point, or the user's.
    int ScaleAt(POINT point) override
    {
        if (scaleChosen_)
            return *scaleChosen_;
        int scale = 1;
        int nearestDistance = -1;
        for (const auto& [output, place] : Places()) {
            int dx = std::max({place.left - point.x, point.x - (place.right - 1), 0});
            int dy = std::max({place.top - point.y, point.y - (place.bottom - 1), 0});
            if (nearestDistance < 0 || dx + dy < nearestDistance) {
                scale = std::max(output->scale, 1);
                nearestDistance = dx + dy;
            }
        }
        return scale;
    }

    void OpenSurfaceWindow(const SurfaceWindowInfo& info) override
    {
        auto window = std::make_unique<WaylandWindow>();
        window->handle = info.window;
        window->fullscreen = info.fullscreen;
        window->rect = info.rect;
        window->shownAt = info.shown;
        window->scale = std::max(info.scale, 1);
        window->title = info.title;
        windows_.push_back(std::move(window));
    }

    void UpdateSurfaceWindow(const SurfaceWindowInfo& info) override
    {
        WaylandWindow* window = Find(info.window);
        if (window == nullptr)
            return;
        window->title = info.title;
        bool moved = !SameRect(window->rect, info.rect) || !SameRect(window->shownAt, info.shown) ||
                     window->scale != info.scale;
        window->rect = info.rect;
        window->shownAt = info.shown;
        window->scale = std::max(info.scale, 1);
        if (!window->fullscreen) {
            for (auto& view : window->views) {
                xdg_toplevel_set_title(view->toplevel, info.title);
                SizeOwnWindow(*view);
            }
            if (moved)
                window->presented = false;
            return;
        }
        if (moved && window->shown) {
            DestroyViews(*window);
            MakeViews(*window);
        }
    }

    void ShowSurfaceWindow(HWND handle, bool visible) override
    {
        WaylandWindow* window = Find(handle);
        if (window == nullptr || window->shown == visible)
            return;
        window->shown = visible;
        if (visible) {
            MakeViews(*window);
            if (window->fullscreen)
                HoldInput();
        } else {
            if (window->fullscreen)
                ReleaseInput();
            DestroyViews(*window);
        }
    }

    void CloseSurfaceWindow(HWND handle) override
    {
        auto found = std::find_if(windows_.begin(), windows_.end(),
                                  [handle](const auto& w) { return w->handle == handle; });
        if (found == windows_.end())
            return;
        if ((*found)->fullscreen && (*found)->shown)
            ReleaseInput();
        DestroyViews(**found);
        windows_.erase(found);
    }

    void Present(HWND handle, const Surface& pixels, const SystemPalette& palette) override
    {
        WaylandWindow* window = Find(handle);
        if (window == nullptr || window->views.empty())
            return;
        tables_.For(palette); // DrawViews converts through it
        std::optional<RECT> area =
            AreaToPresent(pixels, palette, window->presented, window->presentedPaletteVersion);
        if (!area)
            return;
        Keep(*window, pixels, *area);
        window->presented = DrawViews(*window, *area);
        window->presentedPaletteVersion = palette.version;
    }

    void WaitForEvents(std::optional<DWORD> untilTick) override
    {
        for (;;) {
            if (TakeCloseRequestFromSignal()) {
                InputQuitRequest();
                return;
            }
            if (wl_display_dispatch_pending(connection_.display) < 0)
                EndForLostCompositor(connection_.display);
            seat_->FinishBatch();
            if (connection_.outputsChanged || AnyViewClosed())
                FollowOutputs();
            DrawUnpresentedViews();
            DWORD now = GetTickCount();
            seat_->RepeatHeldKey(now);
            PlaceEnteredWindows();
            if (PassCloseRequests() || seat_->TakeFedCount() > 0)
                return;
            int remaining = longestWaitMs;
            if (untilTick)
                remaining = std::min(remaining,
                                     static_cast<int>(static_cast<std::int32_t>(*untilTick - now)));
            bool repeatFirst = false;
            if (std::optional<DWORD> repeat = seat_->NextRepeatIn(now);
                repeat && static_cast<int>(*repeat) < remaining) {
                remaining = static_cast<int>(*repeat);
                repeatFirst = true;
            }
            if (ClockIsVirtual()) {
                remaining = 0;
                repeatFirst = false;
            }
            // A repeat that comes first is fed at the top of the loop.
            if (!ReadConnection(std::max(remaining, 0)) && remaining <= 0 && !repeatFirst)
                return;
        }
    }

    void SetCursorShape(HCURSOR cursor) override { seat_->ShowCursor(cursor != 0); }

    WaylandSaverGuards Guards() const
    {
        return WaylandSaverGuards{connection_.layerShell != nullptr,
                                  connection_.layerShell != nullptr &&
                                      connection_.inhibitManager != nullptr};
    }

private:
    static bool Usable(const WaylandOutput& output)
    {
        return output.ready && !output.gone && output.width > 0 && output.height > 0;
    }

    // The usable outputs, each with its part of the screen.
    std::vector<std::pair<WaylandOutput*, RECT>> Places() const
    {
        std::vector<WaylandOutput*> usable;
        std::vector<LogicalOutput> logical;
        for (const auto& output : connection_.outputs) {
            if (!Usable(*output))
                continue;
            usable.push_back(output.get());
            logical.push_back(
                LogicalOutput{output->x, output->y, output->width, output->height, output->scale});
        }
        std::vector<RECT> places = DevicePlaces(logical);
        std::vector<std::pair<WaylandOutput*, RECT>> placed;
        for (std::size_t i = 0; i < usable.size(); ++i)
            placed.emplace_back(usable[i], places[i]);
        return placed;
    }

    RECT PlaceOf(const WaylandOutput& output) const
    {
        for (const auto& [placed, place] : Places()) {
            if (placed == &output)
                return place;
        }
        return RECT{};
    }

    // The bounding box of the outputs' parts of the screen, and their parts.
    RECT Desktop() const
    {
        std::optional<RECT> box;
        for (const auto& [output, rect] : Places()) {
            if (!box)
                box = rect;
            box = RECT{std::min(box->left, rect.left), std::min(box->top, rect.top),
                       std::max(box->right, rect.right), std::max(box->bottom, rect.bottom)};
        }
        return box.value_or(RECT{0, 0, fallbackWidth, fallbackHeight});
    }

    static void Keep(WaylandWindow& window, const Surface& pixels, const RECT& area)
    {
        Surface& kept = window.kept;
        if (kept.width != pixels.width || kept.height != pixels.height) {
            kept.width = pixels.width;
            kept.height = pixels.height;
            kept.pixels = pixels.pixels;
            return;
        }
        int left = std::clamp<int>(area.left, 0, pixels.width);
        int right = std::clamp<int>(area.right, left, pixels.width);
        for (int y = std::max<int>(area.top, 0); y < std::min<int>(area.bottom, pixels.height); ++y)
            std::copy(pixels.Row(y) + left, pixels.Row(y) + right, kept.Row(y) + left);
    }

    // False when a view could not draw `area` of the kept pixels.
    bool DrawViews(WaylandWindow& window, const RECT& area)
    {
        bool shown = true;
        for (auto& view : window.views)
            shown = view->pixels->Draw(window.kept, tables_.Table(), area, view->part) && shown;
        return shown;
    }

    void DrawUnpresentedViews()
    {
        for (auto& window : windows_) {
            if (window->presented || window->views.empty() || window->kept.width == 0 ||
                window->presentedPaletteVersion != tables_.Version())
                continue;
            window->presented =
                DrawViews(*window, RECT{0, 0, window->kept.width, window->kept.height});
        }
    }

    // The compositor places a window of its own where it likes: one that came
    // onto an output is put on that output's part of the screen, centred, so
    // that it takes that output's scale. Passed on once the batch is read.
    void PlaceEnteredWindows()
    {
        std::vector<std::pair<HWND, POINT>> moves; // made after the look, which they may change
        for (auto& window : windows_) {
            if (!window->entered || window->views.empty())
                continue;
            window->entered = false;
            const RECT& rect = window->rect;
            int x = (rect.left + rect.right) / 2;
            int y = (rect.top + rect.bottom) / 2;
            for (const auto& [output, place] : Places()) {
                if (output->name != window->views.front()->enteredOutput ||
                    (x >= place.left && x < place.right && y >= place.top && y < place.bottom))
                    continue;
                moves.emplace_back(
                    window->handle,
                    POINT{ToInt16((place.left + place.right - (rect.right - rect.left)) / 2),
                          ToInt16((place.top + place.bottom - (rect.bottom - rect.top)) / 2)});
            }
        }
        for (const auto& [handle, corner] : moves)
            InputWindowMoved(handle, corner.x, corner.y);
    }

    // True when the compositor asked to close a window, which is asked in turn.
    bool PassCloseRequests()
    {
        bool any = false;
        for (auto& window : windows_) {
            if (!window->closeRequested)
                continue;
            window->closeRequested = false;
            InputCloseRequest(window->handle);
            any = true;
        }
        return any;
    }

    WaylandWindow* Find(HWND handle)
    {
        for (auto& window : windows_) {
            if (window->handle == handle)
                return window.get();
        }
        return nullptr;
    }

    std::optional<WaylandSurfaceTarget> TargetOf(wl_surface* surface)
    {
        for (auto& window : windows_) {
            for (auto& view : window->views) {
                if (view->surface != surface)
                    continue;
                if (view->output == nullptr)
                    return WaylandSurfaceTarget{window->handle,
                                                POINT{window->shownAt.left, window->shownAt.top},
                                                view->bufferScale};
                return WaylandSurfaceTarget{window->handle,
                                            POINT{ToInt16(window->rect.left + view->part.x),
                                                  ToInt16(window->rect.top + view->part.y)},
                                            BufferScaleOf(*view)};
            }
        }
        return std::nullopt;
    }

    // Flushes what was asked, then waits up to `timeoutMs` for the compositor
    // and reads what it sent. False when nothing came.
    bool ReadConnection(int timeoutMs)
    {
        wl_display* display = connection_.display;
        while (wl_display_prepare_read(display) != 0) {
            if (wl_display_dispatch_pending(display) < 0)
                EndForLostCompositor(display);
        }
        if (wl_display_flush(display) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(display);
            EndForLostCompositor(display);
        }
        pollfd watched{wl_display_get_fd(display), POLLIN, 0};
        int ready = poll(&watched, 1, timeoutMs);
        if (ready <= 0) {
            wl_display_cancel_read(display);
            return false;
        }
        if (wl_display_read_events(display) < 0)
            EndForLostCompositor(display);
        return true;
    }

    void MakeViews(WaylandWindow& window)
    {
        window.presented = false;
        if (!window.fullscreen) {
            MakeOwnWindowView(window);
            return;
        }
        for (auto& output : connection_.outputs) {
            if (Usable(*output))
                MakeOutputView(window, *output);
        }
    }

    View& NewView(WaylandWindow& window, WaylandOutput* output)
    {
        auto view = std::make_unique<View>();
        view->window = &window;
        view->output = output;
        view->surface = wl_compositor_create_surface(connection_.compositor);
        view->pixels = std::make_unique<ShmPresenter>(connection_.shm, view->surface,
                                                      connection_.compositorVersion);
        window.views.push_back(std::move(view));
        return *window.views.back();
    }

    // Covers one output: on the overlay layer where there is one, else as a
    // fullscreen window on it.
    void MakeOutputView(WaylandWindow& window, WaylandOutput& output)
    {
        View& view = NewView(window, &output);
        RECT place = PlaceOf(output);
        view.part =
            POINT{ToInt16(place.left - window.rect.left), ToInt16(place.top - window.rect.top)};
        view.pixels->SetSize(output.width, output.height, BufferScaleOf(view), 1);
        if (connection_.layerShell != nullptr) {
            view.layer = zwlr_layer_shell_v1_get_layer_surface(
                connection_.layerShell, view.surface, output.output,
                ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "nimbrel");
            zwlr_layer_surface_v1_add_listener(view.layer, &layerListener, &view);
            zwlr_layer_surface_v1_set_anchor(view.layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP |
                                                             ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                                             ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT |
                                                             ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
            zwlr_layer_surface_v1_set_exclusive_zone(view.layer, -1);
            zwlr_layer_surface_v1_set_keyboard_interactivity(
                view.layer, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
        } else {
            MakeToplevel(view, window.title.c_str());
            xdg_toplevel_set_fullscreen(view.toplevel, output.output);
        }
        wl_surface_commit(view.surface);
    }

    void MakeOwnWindowView(WaylandWindow& window)
    {
        if (connection_.wmBase == nullptr)
            return;
        View& view = NewView(window, nullptr);
        view.bufferScale = LargestOutputScale();
        wl_surface_add_listener(view.surface, &surfaceListener, &view);
        MakeToplevel(view, window.title.c_str());
        SizeOwnWindow(view);
        wl_surface_commit(view.surface);
    }

    void MakeToplevel(View& view, const char* title)
    {
        view.shellSurface = xdg_wm_base_get_xdg_surface(connection_.wmBase, view.surface);
        xdg_surface_add_listener(view.shellSurface, &shellSurfaceListener, &view);
        view.toplevel = xdg_surface_get_toplevel(view.shellSurface);
        xdg_toplevel_add_listener(view.toplevel, &toplevelListener, &view);
        xdg_toplevel_set_title(view.toplevel, title);
        xdg_toplevel_set_app_id(view.toplevel, "nimbrel");
    }

    // Until the compositor says which output a window is on.
    int LargestOutputScale() const
    {
        int largest = 1;
        for (const auto& output : connection_.outputs) {
            if (Usable(*output))
                largest = std::max(largest, output->scale);
        }
        return largest;
    }

    void DestroyView(View& view)
    {
        seat_->ForgetSurface(view.surface);
        view.pixels.reset();
        if (view.layer != nullptr)
            zwlr_layer_surface_v1_destroy(view.layer);
        if (view.toplevel != nullptr)
            xdg_toplevel_destroy(view.toplevel);
        if (view.shellSurface != nullptr)
            xdg_surface_destroy(view.shellSurface);
        wl_surface_destroy(view.surface);
        view.surface = nullptr;
    }

    void DestroyViews(WaylandWindow& window)
    {
        for (auto& view : window.views)
            DestroyView(*view);
        window.views.clear();
    }

    bool AnyViewClosed() const
    {
        for (const auto& window : windows_) {
            for (const auto& view : window->views) {
                if (view->closed)
                    return true;
            }
        }
        return false;
    }

    // Outputs came, went or moved: the views of gone outputs go, the screen
    // takes the outputs' new bounds (the windows that covered it are made to
    // cover it again), and each output without a view of the shown saver
    // gets one.
    void FollowOutputs()
    {
        connection_.outputsChanged = false;
        for (auto& window : windows_) {
            auto& views = window->views;
            for (auto& view : views) {
                if (view->closed || (view->output != nullptr && view->output->gone))
                    DestroyView(*view);
            }
            views.erase(std::remove_if(views.begin(), views.end(),
                                       [](const auto& view) { return view->surface == nullptr; }),
                        views.end());
        }
        DropGoneOutputs(connection_);
        // A new scale moves outputs' parts of the screen as a move does.
        std::vector<RECT> monitors = Monitors();
        if (!SameRects(monitors, monitors_)) {
            monitors_ = monitors;
            desktop_ = Desktop();
            for (auto& window : windows_) {
                if (window->fullscreen && window->shown)
                    DestroyViews(*window); // remade at the new place below
            }
            InputScreenResized(ToInt16(desktop_.right - desktop_.left),
                               ToInt16(desktop_.bottom - desktop_.top));
        }
        for (auto& window : windows_) {
            if (!window->fullscreen || !window->shown)
                continue;
            for (auto& output : connection_.outputs) {
                if (Usable(*output) && !HasViewOn(*window, *output)) {
                    MakeOutputView(*window, *output);
                    window->presented = false;
                }
            }
        }
    }

    static bool HasViewOn(const WaylandWindow& window, const WaylandOutput& output)
    {
        return std::any_of(window.views.begin(), window.views.end(),
                           [&output](const auto& view) { return view->output == &output; });
    }

    // While the saver shows, no other client gets a key or a click and the
    // compositor's shortcuts do nothing; the compositor gives the input back
    // when the inhibitor goes, or the client with it.
    void HoldInput()
    {
        if (connection_.inhibitManager == nullptr || connection_.layerShell == nullptr ||
            inhibitor_ != nullptr)
            return;
        inhibitor_ = zwlr_input_inhibit_manager_v1_get_inhibitor(connection_.inhibitManager);
        wl_display_flush(connection_.display);
    }

    void ReleaseInput()
    {
        if (inhibitor_ == nullptr)
            return;
        zwlr_input_inhibitor_v1_destroy(inhibitor_);
        inhibitor_ = nullptr;
        wl_display_flush(connection_.display);
    }

    WaylandConnection connection_;
    std::unique_ptr<WaylandSeat> seat_;
    RECT desktop_{};
    std::vector<RECT> monitors_; // the outputs' parts of the screen when last looked at
    std::vector<std::unique_ptr<WaylandWindow>> windows_;
    std::optional<int> scaleChosen_; // NIMBREL_SCALE: the scale of every window but the saver's
    zwlr_input_inhibitor_v1* inhibitor_ = nullptr;
    XrgbTableCache tables_;
};

} // namespace

std::unique_ptr<DisplayBackend> MakeWaylandDisplay(WaylandSaverGuards& guards, std::string& error)
{
    auto display = std::make_unique<WaylandDisplay>();
    if (!display->Connect(error))
        return nullptr;
    guards = display->Guards();
    return display;
}
