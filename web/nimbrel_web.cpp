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

#include <emscripten/emscripten.h>

#include <array>
#include <cstring>
#include <utility>
#include <vector>

namespace {

struct WebSaverRecord {
    HINSTANCE instance = 0;
    DWORD startTick = 0;
    bool running = false;
    Surface shown;  // the screen as the last frame took it
    Surface latest; // the screen as it is now
    std::uint32_t shownPaletteVersion = 0;
    bool shownAny = false;
    std::vector<std::uint32_t> rgba;                   // `shown` as canvas pixels
    std::array<BYTE, 4 * systemPaletteSize> palette{}; // the system palette of `shown`, RGBA
};

WebSaverRecord webSaver;

HINSTANCE SaverInstance()
{
    if (webSaver.instance == 0) {
        webSaver.instance = RegisterModule(SaverModuleResources);
        SaverHost.ModuleInstance = webSaver.instance;
    }
    return webSaver.instance;
}

// The layer's converter is a table look-up, so a table of RGBA words (the
// bytes R, G, B, A in memory) turns indices into canvas pixels.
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

void ConvertShown(const SystemPalette& palette)
{
    XrgbTable table = RgbaTable(palette);
    std::memcpy(webSaver.palette.data(), table.data(), webSaver.palette.size());
    const Surface& screen = webSaver.shown;
    webSaver.rgba.resize(static_cast<std::size_t>(screen.width) * screen.height);
    ConvertToXrgb(screen, table, RECT{0, 0, screen.width, screen.height}, webSaver.rgba.data(),
                  static_cast<std::size_t>(screen.width) * sizeof(std::uint32_t));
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
    UseVirtualClock(startTick);
    SetDisplayBackend(
        MakeHeadlessDisplay(static_cast<std::int16_t>(width), static_cast<std::int16_t>(height)));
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

// Takes the screen as it is now into the frame. 1 when it differs from the
// frame taken before (pixels or palette), 0 when the frame stays as it was.
EMSCRIPTEN_KEEPALIVE int nimbrel_take_frame()
{
    CompositeScreen(webSaver.latest);
    const SystemPalette& palette = TheSystemPalette();
    if (webSaver.shownAny && palette.version == webSaver.shownPaletteVersion &&
        webSaver.latest.pixels == webSaver.shown.pixels)
        return 0;
    std::swap(webSaver.shown, webSaver.latest);
    webSaver.shownPaletteVersion = palette.version;
    webSaver.shownAny = true;
    ConvertShown(palette);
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
    return webSaver.palette.data();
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
