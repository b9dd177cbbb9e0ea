// The saver in a web page: the same core as `nimbrel record`, on the headless
// display with the virtual clock, driven from JavaScript. The page writes the
// settings, starts the saver, runs it on to a virtual time and takes the
// screen as RGBA pixels. One module instance runs one saver, as one process
// does on the desktop: a new start is a new instance.
#include "app/program_entry.h"
#include "host/saver_host.h"
#include "platform/api.h"
#include "platform/gdi/present.h"
#include "platform/user/display_driver.h"
#include "platform/user/scripted_input.h"
#include "platform/user/window_manager.h"
#include "resources/resources.h"
#include "settings/settings_store.h"
#include "web/pair_pixels.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace {

struct WebSaverRecord {
    HINSTANCE instance = 0;
    DWORD startTick = 0;
    bool running = false;
    std::int16_t width = 0;
    std::int16_t height = 0;
    // What the windows presented since the last frame, in screen coordinates.
    bool changed = false;
    RECT changedArea{};
    Surface shown; // the screen as the last frame took it
    std::uint32_t shownPaletteVersion = 0;
    bool shownAny = false;
    PairTable table;                 // the system palette of `shown`, RGBA
    std::vector<std::uint32_t> rgba; // `shown` as canvas pixels
    std::array<int, 4> frameArea{};  // left, top, right, bottom
};

WebSaverRecord webSaver;

void MarkChanged(const RECT& area)
{
    if (area.left >= area.right || area.top >= area.bottom)
        return;
    RECT& united = webSaver.changedArea;
    if (!webSaver.changed) {
        united = area;
    } else {
        united = RECT{std::min(united.left, area.left), std::min(united.top, area.top),
                      std::max(united.right, area.right), std::max(united.bottom, area.bottom)};
    }
    webSaver.changed = true;
}

void MarkScreenChanged()
{
    MarkChanged(RECT{0, 0, webSaver.width, webSaver.height});
}

// The page's screen: nothing is shown here, the page takes frames. What the
// windows present says which part of the screen changed, so a frame
// composites and converts only that part (or all of it when the palette
// moved on). The clock is virtual: waiting never sleeps.
class WebDisplay final : public DisplayBackend {
public:
    POINT ScreenSize() override { return POINT{webSaver.width, webSaver.height}; }

    void OpenSurfaceWindow(const SurfaceWindowInfo&) override { MarkScreenChanged(); }
    void UpdateSurfaceWindow(const SurfaceWindowInfo&) override { MarkScreenChanged(); }
    void ShowSurfaceWindow(HWND, bool) override { MarkScreenChanged(); }
    void CloseSurfaceWindow(HWND) override { MarkScreenChanged(); }

    void Present(HWND window, const Surface& pixels, const SystemPalette&) override
    {
        if (!pixels.dirty)
            return;
        // This display has one scale, 1: a window shows at its own rectangle.
        RECT place{};
        GetWindowRect(window, &place);
        const RECT& dirty = pixels.dirtyRect;
        MarkChanged(RECT{static_cast<std::int16_t>(place.left + dirty.left),
                         static_cast<std::int16_t>(place.top + dirty.top),
                         static_cast<std::int16_t>(place.left + dirty.right),
                         static_cast<std::int16_t>(place.top + dirty.bottom)});
    }

    void WaitForEvents(std::optional<DWORD>) override {}
};

HINSTANCE SaverInstance()
{
    if (webSaver.instance == 0) {
        webSaver.instance = RegisterModule(SaverModuleResources);
        SaverHost.ModuleInstance = webSaver.instance;
    }
    return webSaver.instance;
}

// A table of RGBA words (the bytes R, G, B, A in memory) turns indices into
// canvas pixels.
XrgbTable RgbaTable(const SystemPalette& palette)
{
    XrgbTable table{};
    for (int i = 0; i < systemPaletteSize; ++i) {
        const PALETTEENTRY& e = palette.entries[i];
        table[i] = 0xFF000000u | (std::uint32_t{e.peBlue} << 16) | (std::uint32_t{e.peGreen} << 8) |
                   e.peRed;
    }
    return table;
}

RECT ClippedToScreen(const RECT& area)
{
    return RECT{std::max<std::int16_t>(area.left, 0), std::max<std::int16_t>(area.top, 0),
                std::min(area.right, webSaver.width), std::min(area.bottom, webSaver.height)};
}

} // namespace

extern "C" {

// Writes one setting of the saver's section of control.ini (in the
// module's own memory file system), as the setup dialog's OK does. Called
// before the start; the page checks the values against the dialog's ranges.
EMSCRIPTEN_KEEPALIVE void nimbrel_write_setting(const char* key, int value)
{
    SaverInstance();
    LoadStrings();
    WriteSetting(LoadedTexts.SaverSection, key, static_cast<std::int16_t>(value));
}

// Starts the saver on a screen of width x height with the virtual clock at
// `startTick`, whose low 16 bits seed the picture. 1 when the saver window
// was made.
EMSCRIPTEN_KEEPALIVE int nimbrel_start(int width, int height, unsigned startTick)
{
    webSaver.startTick = startTick;
    webSaver.width = static_cast<std::int16_t>(width);
    webSaver.height = static_cast<std::int16_t>(height);
    UseVirtualClock(startTick);
    SetDisplayBackend(std::make_unique<WebDisplay>());
    // The saver mode of the program entry; the page shows no dialogs, so the
    // entry's texts and help hook for them are left out.
    webSaver.running = CreateSaverWindow(SaverInstance(), 0) != FALSE;
    return webSaver.running ? 1 : 0;
}

// Runs the saver until the virtual clock reads `ms` after the start. 1
// while the saver runs, 0 once it has ended (input ended it).
EMSCRIPTEN_KEEPALIVE int nimbrel_run_until(unsigned ms)
{
    DWORD until = webSaver.startTick + ms;
    if (!webSaver.running || static_cast<std::int32_t>(GetTickCount() - until) >= 0)
        return webSaver.running ? 1 : 0;
    // The loop stops at a message for no window, posted when the time has
    // come; the saver's own messages always go to its window.
    ScheduleAt(until, [] { PostMessage(0, WM_NULL, 0, 0); });
    MSG message{};
    for (;;) {
        if (!GetMessage(&message, 0, 0, 0)) {
            webSaver.running = false;
            break;
        }
        if (message.hwnd == 0 && message.message == WM_NULL)
            break;
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
    return webSaver.running ? 1 : 0;
}

// Takes the screen as it is now into the frame: only the part that the
// windows changed, or the whole screen when the palette moved on. 1 when the
// frame changed (nimbrel_frame_area says where), 0 when it stays as it was.
EMSCRIPTEN_KEEPALIVE int nimbrel_take_frame()
{
    const SystemPalette& palette = TheSystemPalette();
    bool paletteMoved = !webSaver.shownAny || palette.version != webSaver.shownPaletteVersion;
    if (!paletteMoved && !webSaver.changed)
        return 0;
    if (!webSaver.shownAny) {
        webSaver.shown.Resize(webSaver.width, webSaver.height);
        webSaver.rgba.resize(static_cast<std::size_t>(webSaver.width) * webSaver.height);
        MarkScreenChanged();
    }
    if (webSaver.changed)
        CompositeScreenPart(webSaver.shown, webSaver.changedArea);
    if (paletteMoved)
        FillPairTable(webSaver.table, RgbaTable(palette));
    RECT area = paletteMoved ? RECT{0, 0, webSaver.width, webSaver.height}
                             : ClippedToScreen(webSaver.changedArea);
    ConvertByPairs(webSaver.shown, area, webSaver.table, webSaver.rgba.data());
    webSaver.frameArea = {area.left, area.top, area.right, area.bottom};
    webSaver.changed = false;
    webSaver.shownPaletteVersion = palette.version;
    webSaver.shownAny = true;
    return 1;
}

EMSCRIPTEN_KEEPALIVE int nimbrel_frame_width()
{
    return webSaver.shown.width;
}

EMSCRIPTEN_KEEPALIVE int nimbrel_frame_height()
{
    return webSaver.shown.height;
}

// The frame: width x height RGBA pixels, top row first.
EMSCRIPTEN_KEEPALIVE const std::uint32_t* nimbrel_frame_rgba()
{
    return webSaver.rgba.data();
}

// The frame as system-palette indices, and that palette as 256 RGBA entries.
EMSCRIPTEN_KEEPALIVE const BYTE* nimbrel_frame_indices()
{
    return webSaver.shown.pixels.data();
}

EMSCRIPTEN_KEEPALIVE const BYTE* nimbrel_frame_palette()
{
    return reinterpret_cast<const BYTE*>(webSaver.table.single.data());
}

// The part of the frame that the last nimbrel_take_frame changed: left, top,
// right, bottom.
EMSCRIPTEN_KEEPALIVE const int* nimbrel_frame_area()
{
    return webSaver.frameArea.data();
}

// What the user does while the page runs the saver as a saver; the saver
// decides whether it ends (any key, a click, a movement beyond its slack).
EMSCRIPTEN_KEEPALIVE void nimbrel_key_down(int virtualKey)
{
    InputKeyDown(static_cast<WPARAM>(virtualKey));
}

EMSCRIPTEN_KEEPALIVE void nimbrel_mouse_move(int x, int y)
{
    InputMouseMove(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
}

EMSCRIPTEN_KEEPALIVE void nimbrel_mouse_button(int down)
{
    InputMouseButton(MouseButton::Left, down != 0);
}

} // extern "C"
