#include "platform/display/sdl/sdl_desktop.h"

#include "platform/display/display_scale.h"
#include "platform/display/sdl/sdl_present.h"
#include "platform/display/sdl/sdl_xshm.h"
#include "platform/kernel/clock.h"
#include "platform/user/input.h"

#include <algorithm>
#include <string>

namespace {

// A signal lands between SDL's looks at its queue; the slice bounds how long
// a close request from one can wait.
constexpr std::int32_t longestWaitMs = 100;
// While nothing comes from the display, SDL still reads it this often.
constexpr Uint64 longestUnreadMs = 50;

// Another client moved or resized a window, or the window manager did.
bool IsMoveOrResize(const SDL_WindowEvent& event)
{
    return event.event == SDL_WINDOWEVENT_MOVED || event.event == SDL_WINDOWEVENT_RESIZED ||
           event.event == SDL_WINDOWEVENT_SIZE_CHANGED;
}

bool Moved(const RECT& a, const RECT& b)
{
    return a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom;
}

} // namespace

std::int16_t SdlDesktopDisplay::ToInt16(int value)
{
    return static_cast<std::int16_t>(std::clamp(value, -0x8000, 0x7FFF));
}

SdlDesktopDisplay::SdlDesktopDisplay(std::unique_ptr<SdlProtocol> protocol)
    : protocol_(std::move(protocol)), hold_(*protocol_), layout_(CurrentMonitorLayout(*protocol_)),
      desktop_(layout_.desktop), scaleChosen_(ScaleChosenByUser())
{
}

SdlDesktopDisplay::~SdlDesktopDisplay()
{
    for (DisplayWindow& window : windows_)
        DestroyViews(window);
    protocol_.reset();
    SDL_Quit();
}

POINT SdlDesktopDisplay::ScreenSize()
{
    return POINT{ToInt16(desktop_.w), ToInt16(desktop_.h)};
}

// The saver's hot corner is read before its window is made, so the
// pointer's place counts from the start, not from its first move.
std::optional<POINT> SdlDesktopDisplay::CursorPosition()
{
    int x = 0;
    int y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    POINT position{ToInt16(x - desktop_.x), ToInt16(y - desktop_.y)};
    events_.CursorWarped(position);
    return position;
}

std::vector<RECT> SdlDesktopDisplay::Monitors()
{
    std::vector<RECT> monitors;
    for (const SDL_Rect& monitor : layout_.monitors) {
        int left = monitor.x - desktop_.x;
        int top = monitor.y - desktop_.y;
        monitors.push_back(
            RECT{ToInt16(left), ToInt16(top), ToInt16(left + monitor.w), ToInt16(top + monitor.h)});
    }
    return monitors;
}

int SdlDesktopDisplay::ScaleAt(POINT screenPoint)
{
    if (layout_.monitors.empty())
        return 1;
    SDL_Point at{desktop_.x + screenPoint.x, desktop_.y + screenPoint.y};
    std::size_t nearest = 0;
    int nearestDistance = -1;
    for (std::size_t i = 0; i < layout_.monitors.size(); ++i) {
        const SDL_Rect& m = layout_.monitors[i];
        int dx = std::max({m.x - at.x, at.x - (m.x + m.w - 1), 0});
        int dy = std::max({m.y - at.y, at.y - (m.y + m.h - 1), 0});
        if (nearestDistance < 0 || dx + dy < nearestDistance) {
            nearest = i;
            nearestDistance = dx + dy;
        }
    }
    return scaleChosen_.value_or(layout_.scales[nearest]);
}

void SdlDesktopDisplay::OpenSurfaceWindow(const SurfaceWindowInfo& info)
{
    DisplayWindow window{info.window, info.fullscreen, info.scale, info.rect, {}, false, 0};
    if (info.fullscreen)
        OpenFullscreenViews(window, info);
    else
        OpenOwnWindow(window, info);
    windows_.push_back(std::move(window));
}

void SdlDesktopDisplay::UpdateSurfaceWindow(const SurfaceWindowInfo& info)
{
    DisplayWindow* window = Find(info.window);
    if (window != nullptr && window->fullscreen && Moved(window->rect, info.rect))
        RemakeFullscreenViews(*window, info);
    if (window == nullptr || window->fullscreen || window->views.empty())
        return;
    SDL_Window* view = window->views.front().window;
    if (window->scale != info.scale)
        window->presented = false;
    window->scale = info.scale;
    SDL_SetWindowTitle(view, info.title);
    SDL_SetWindowPosition(view, desktop_.x + info.shown.left, desktop_.y + info.shown.top);
    SDL_SetWindowSize(view, std::max(info.shown.right - info.shown.left, 1),
                      std::max(info.shown.bottom - info.shown.top, 1));
}

void SdlDesktopDisplay::ShowSurfaceWindow(HWND handle, bool visible)
{
    DisplayWindow* window = Find(handle);
    if (window == nullptr)
        return;
    window->visible = visible;
    if (window->fullscreen && !visible)
        HoldInput(*window, false);
    if (!visible)
        HideViews(*window);
    for (View& view : window->views) {
        if (visible && !view.hosted)
            ShowView(view, window->fullscreen);
    }
    if (window->fullscreen && visible)
        HoldInput(*window, true);
    if (visible)
        Focus(*window);
}

void SdlDesktopDisplay::CloseSurfaceWindow(HWND handle)
{
    auto found = std::find_if(windows_.begin(), windows_.end(),
                              [handle](const DisplayWindow& w) { return w.handle == handle; });
    if (found == windows_.end())
        return;
    if (found->fullscreen)
        HoldInput(*found, false);
    DestroyViews(*found);
    windows_.erase(found);
}

void SdlDesktopDisplay::RaiseSurfaceWindow(HWND handle)
{
    if (DisplayWindow* window = Find(handle))
        Focus(*window);
}

void SdlDesktopDisplay::Present(HWND handle, const Surface& pixels, const SystemPalette& palette)
{
    DisplayWindow* window = Find(handle);
    if (window == nullptr)
        return;
    const XrgbTable& table = tables_.For(palette);
    std::optional<RECT> area =
        AreaToPresent(pixels, palette, window->presented, window->presentedPaletteVersion);
    if (!area)
        return;
    bool shown = true;
    for (const View& view : window->views)
        shown =
            PresentToWindow(view.window, view.part, window->scale, pixels, table, *area) && shown;
    window->presented = shown;
    window->presentedPaletteVersion = palette.version;
}

void SdlDesktopDisplay::WaitForEvents(std::optional<DWORD> untilTick)
{
    for (;;) {
        if (TakeCloseRequestFromSignal() || DisplayJustWentAway()) {
            InputQuitRequest();
            return;
        }
        std::int32_t remaining = longestWaitMs;
        if (untilTick)
            remaining = std::min(remaining, static_cast<std::int32_t>(*untilTick - GetTickCount()));
        if (ClockIsVirtual())
            remaining = 0;
        SDL_Event event;
        bool got = TakeEvent(event, remaining > 0);
        protocol_->EndIfDisplayGone();
        if (got) {
            HandleEvents(event);
            return;
        }
        if (remaining <= 0)
            return;
        // A wait that ends quiet has seen nothing come: the loop's next
        // look at the display is soon enough.
        if (WaitForDisplay(remaining) == SdlProtocol::Wait::quiet)
            return;
    }
}

void SdlDesktopDisplay::SetCursorShape(HCURSOR cursor)
{
    SDL_ShowCursor(cursor == 0 ? SDL_DISABLE : SDL_ENABLE);
}

void SdlDesktopDisplay::WarpCursor(POINT position)
{
    events_.CursorWarped(position);
    SDL_WarpMouseGlobal(desktop_.x + position.x, desktop_.y + position.y);
    // Without a pump after it, the warp is lost when the window goes at
    // once, as the saver's window does after the click that ends it.
    SDL_PumpEvents();
}

SdlDesktopDisplay::DisplayWindow* SdlDesktopDisplay::Find(HWND handle)
{
    for (DisplayWindow& window : windows_) {
        if (window.handle == handle)
            return &window;
    }
    return nullptr;
}

SdlDesktopDisplay::Located SdlDesktopDisplay::Locate(Uint32 windowId)
{
    for (DisplayWindow& window : windows_) {
        for (View& view : window.views) {
            if (SDL_GetWindowID(view.window) == windowId)
                return Located{&window, &view};
        }
    }
    return Located{};
}

std::optional<SdlEventTarget> SdlDesktopDisplay::TargetOf(Uint32 windowId)
{
    Located found = Locate(windowId);
    if (found.view == nullptr)
        return std::nullopt;
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(found.view->window, &x, &y);
    return SdlEventTarget{found.window->handle,
                          POINT{ToInt16(x - desktop_.x), ToInt16(y - desktop_.y)},
                          !found.view->hosted};
}

// The message loop asks for events before and after each of its waits,
// a hundred times a second while the saver runs, and every read of an X
// connection costs system calls. So the display is read again only when
// a millisecond has passed since it was last read or seen quiet, or,
// before a wait, when SDL's own timed work (focus changes it holds back)
// has not run for a while. WaitForXConnections does not sleep on events
// that Xlib has already taken in.
bool SdlDesktopDisplay::TakeEvent(SDL_Event& event, bool beforeWait)
{
    Uint64 now = SDL_GetTicks64();
    bool fresh = displayLookedAt_ == now;
    if (fresh && (!beforeWait || now - displayReadAt_ < longestUnreadMs))
        return SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1;
    if (protocol_->TakeScreenChange())
        FollowMonitors();
    hold_.Keep();
    displayLookedAt_ = now;
    displayReadAt_ = now;
    return SDL_PollEvent(&event) != 0;
}

SdlProtocol::Wait SdlDesktopDisplay::WaitForDisplay(std::int32_t timeoutMs)
{
    SdlProtocol::Wait outcome = protocol_->WaitForDisplay(AnyView(), timeoutMs);
    if (outcome == SdlProtocol::Wait::quiet)
        displayLookedAt_ = SDL_GetTicks64();
    else
        displayLookedAt_.reset();
    return outcome;
}

SDL_Window* SdlDesktopDisplay::AnyView() const
{
    for (const DisplayWindow& window : windows_) {
        if (!window.views.empty())
            return window.views.front().window;
    }
    return nullptr;
}

void SdlDesktopDisplay::HandleEvents(SDL_Event& first)
{
    SDL_Event event = first;
    do {
        HandleScreenEvent(event);
        HandleWindowEvent(event);
        events_.Feed(event, [this](Uint32 id) { return TargetOf(id); });
    } while (SDL_PollEvent(&event) != 0);
    events_.FinishBatch(SDL_GetKeyboardFocus() != nullptr);
    hold_.Keep();
}

void SdlDesktopDisplay::HandleScreenEvent(SDL_Event& event)
{
    if (event.type == SDL_DISPLAYEVENT)
        FollowMonitors();
    else if (event.type == SDL_MOUSEMOTION)
        PlaceMotionOnScreen(event.motion);
}

// SDL clamps a motion's place to the window it reports it for, and while
// the saver's views hold the pointer the first view hears of motion over
// the others too, or over no monitor at all once the monitors changed:
// a fullscreen view's motion is placed where the server has the pointer,
// so that it is no movement when the pointer stood still.
void SdlDesktopDisplay::PlaceMotionOnScreen(SDL_MouseMotionEvent& motion)
{
    Located found = Locate(motion.windowID);
    if (found.view == nullptr || !found.window->fullscreen)
        return;
    int x = 0;
    int y = 0;
    if (protocol_->PointerInView(found.view->window, x, y)) {
        motion.x = x;
        motion.y = y;
    }
}

// Exposure and size changes are the display's own business: the pixels
// are shown again, and the window is never invalidated.
void SdlDesktopDisplay::HandleWindowEvent(const SDL_Event& event)
{
    hold_.Watch(event);
    if (event.type != SDL_WINDOWEVENT)
        return;
    Located found = Locate(event.window.windowID);
    if (found.view == nullptr)
        return;
    if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        found.window->presented = false; // a new window surface, still empty
    if (event.window.event == SDL_WINDOWEVENT_EXPOSED && found.window->presented) {
        found.window->presented = false;
        InputExposed(found.window->handle);
    }
    if (IsMoveOrResize(event.window) && held_ == found.window->handle)
        protocol_->KeepOnMonitor(found.view->window, found.view->monitor);
}

// One borderless window per monitor, fullscreen through SDL where SDL
// knows the monitor as a display of its own.
void SdlDesktopDisplay::OpenFullscreenViews(DisplayWindow& window, const SurfaceWindowInfo& info)
{
    for (std::size_t i = 0; i < layout_.monitors.size(); ++i) {
        const SDL_Rect& bounds = layout_.monitors[i];
        Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP |
                       SDL_WINDOW_SKIP_TASKBAR;
        if (layout_.sdlDisplays[i])
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_Window* view =
            SDL_CreateWindow(info.title, bounds.x, bounds.y, bounds.w, bounds.h, flags);
        if (view == nullptr)
            continue;
        protocol_->ViewMade(view, true);
        POINT part{ToInt16(bounds.x - desktop_.x - info.rect.left),
                   ToInt16(bounds.y - desktop_.y - info.rect.top)};
        window.views.push_back(View{view, part, false, bounds});
    }
}

// The monitors changed: the screen takes their new size, and the windows
// that covered it are made to cover it again (UpdateSurfaceWindow). A
// fullscreen window whose views are not on the new monitors (which moved,
// the screen's size the same) gets new ones.
void SdlDesktopDisplay::FollowMonitors()
{
    MonitorLayout layout = CurrentMonitorLayout(*protocol_);
    if (layout.monitors.empty() || SameMonitors(layout, layout_))
        return;
    layout_ = std::move(layout);
    desktop_ = layout_.desktop;
    InputScreenResized(ToInt16(desktop_.w), ToInt16(desktop_.h));
    // The pointer stood still, but the screen's size may have clipped
    // where the window layer has it, or its origin moved under it.
    if (std::optional<POINT> cursor = CursorPosition())
        InputCursorPlaced(cursor->x, cursor->y);
    for (DisplayWindow& window : windows_) {
        if (!window.fullscreen || ViewsOnMonitors(window))
            continue;
        std::string title =
            window.views.empty() ? std::string() : SDL_GetWindowTitle(window.views.front().window);
        SurfaceWindowInfo info{};
        info.window = window.handle;
        info.title = title.c_str();
        info.rect = window.rect;
        RemakeFullscreenViews(window, info);
    }
}

bool SdlDesktopDisplay::ViewsOnMonitors(const DisplayWindow& window) const
{
    return std::equal(window.views.begin(), window.views.end(), layout_.monitors.begin(),
                      layout_.monitors.end(), [](const View& view, const SDL_Rect& monitor) {
                          return SDL_RectEquals(&view.monitor, &monitor);
                      });
}

void SdlDesktopDisplay::RemakeFullscreenViews(DisplayWindow& window, const SurfaceWindowInfo& info)
{
    if (!window.views.empty() && window.views.front().hosted)
        return;
    // The window manager may have unmapped the old views (a monitor that
    // went): what counts is whether the window is to be seen.
    bool shown = window.visible;
    HoldInput(window, false);
    DestroyViews(window);
    window.rect = info.rect;
    window.presented = false;
    OpenFullscreenViews(window, info);
    if (shown)
        ShowSurfaceWindow(window.handle, true);
}

// The window draws its own caption and frame, so the desktop adds none.
void SdlDesktopDisplay::OpenOwnWindow(DisplayWindow& window, const SurfaceWindowInfo& info)
{
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS;
    if (info.topmost)
        flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    SDL_Window* view =
        SDL_CreateWindow(info.title, desktop_.x + info.shown.left, desktop_.y + info.shown.top,
                         std::max(info.shown.right - info.shown.left, 1),
                         std::max(info.shown.bottom - info.shown.top, 1), flags);
    if (view == nullptr)
        return;
    protocol_->ViewMade(view, false);
    window.views.push_back(View{view, POINT{0, 0}, false});
    DisplayWindow* owner = info.owner != 0 ? Find(info.owner) : nullptr;
    if (owner != nullptr && !owner->views.empty())
        SDL_SetWindowModalFor(view, owner->views.front().window);
}

// Only the saver's own windows hold the desktop; a window handed over
// belongs to the program that holds it.
void SdlDesktopDisplay::HoldInput(DisplayWindow& window, bool hold)
{
    if (window.views.empty() || window.views.front().hosted)
        return;
    if (!hold) {
        if (held_ == window.handle) {
            hold_.Release();
            held_ = 0;
        }
        return;
    }
    std::vector<SDL_Window*> views;
    for (const View& view : window.views)
        views.push_back(view.window);
    held_ = window.handle;
    hold_.Take(views);
}

void SdlDesktopDisplay::Focus(DisplayWindow& window)
{
    if (window.views.empty() || window.views.front().hosted)
        return;
    SDL_Window* view = window.views.front().window;
    if (SDL_GetKeyboardFocus() == view || (SDL_GetWindowFlags(view) & SDL_WINDOW_HIDDEN) != 0)
        return;
    SDL_RaiseWindow(view);
    SDL_SetWindowInputFocus(view);
}

void SdlDesktopDisplay::ShowView(const View& view, bool fullscreen)
{
    if (fullscreen)
        protocol_->ShowFullscreenView(view.window, view.monitor);
    else
        SDL_ShowWindow(view.window);
}

// All views off the screen at once. SDL's own hiding of a fullscreen
// window waits a tenth of a second for it to leave fullscreen first; a
// window it has seen unmapped costs no wait, to hide or to destroy.
void SdlDesktopDisplay::HideViews(DisplayWindow& window)
{
    for (View& view : window.views) {
        if (!view.hosted && (SDL_GetWindowFlags(view.window) & SDL_WINDOW_SHOWN) != 0)
            protocol_->WithdrawView(view.window);
    }
    SDL_PumpEvents();
    for (View& view : window.views) {
        if (!view.hosted)
            SDL_HideWindow(view.window); // where withdrawing is not SDL's driver's way
    }
}

void SdlDesktopDisplay::DestroyViews(DisplayWindow& window)
{
    HideViews(window);
    for (View& view : window.views) {
        protocol_->ViewGoing(view.window);
        ForgetXShmPixels(view.window);
        SDL_DestroyWindow(view.window);
    }
    window.views.clear();
}
