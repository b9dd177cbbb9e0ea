#include "engine/saver_engine.h"

#include "engine/image_generator.h"
#include "host/saver_input.h"
#include "settings/settings_store.h"
#include "random/saver_random.h"

SaverEngineRecord SaverEngine{};

namespace {

constexpr UINT saverTimerIdentifier = 0;
constexpr UINT timerIntervalMs = 1;
constexpr int stepsPerTimerMessage = 5;
constexpr int rectanglesPerStep = 512;
constexpr DWORD progressiveDisplayPeriodMs = 2000;
// The cursor refuses the start when it lies in the 30 x 30 pixel square at
// the bottom-right corner of the screen.
constexpr std::int16_t hotCornerMargin = 31;

// The saver's operations, below the window procedure that calls them.
void InitSaver(HWND hwnd);
void Step();
void ShowImage();
void FillBlack();
void CleanupSaver();
BOOL CursorInHotCorner();

// Every time test of the saver is "strictly later", unsigned.
bool IsPast(DWORD deadline)
{
    return GetTickCount() > deadline;
}

// The missing buffers of a failed picture start are never touched: the
// screen stays black until the next start of the saver's work.
bool PictureExists()
{
    return ImageGenerator.buffersAllocated != 0;
}

void ShowGrowingFirstPicture()
{
    if (SaverEngine.firstImageShown != 0 || !IsPast(SaverEngine.nextRefresh))
        return;
    ShowImage();
    SaverEngine.nextRefresh = GetTickCount() + progressiveDisplayPeriodMs;
}

void StartNextPicture()
{
    SaverEngine.imageDeadline = GetTickCount() + static_cast<DWORD>(ImageGenerator.imageDurationMs);
    NewImage(SaverEngine.windowDC);
}

// A complete picture: shown at once when it is the first one, and shown
// (marking the end of the one on screen) once its deadline has passed.
void FinishPicture()
{
    if (SaverEngine.firstImageShown == 0) {
        ShowImage();
        SaverEngine.firstImageShown = 1;
    }
    if (IsPast(SaverEngine.imageDeadline)) {
        ImageGenerator.imageExpired = 1;
        ShowImage();
    }
}

// Completion is noticed only at the top of a pass, so a picture whose last
// rectangle takes a step's last pass is found complete by the next step.
void GrowPicture()
{
    if (SubdivideUpTo(rectanglesPerStep) < rectanglesPerStep)
        FinishPicture();
}

void StopSaver(HWND hwnd)
{
    // What a start obtained is released even when its timer could not be
    // had, so that the palette the saver took goes back to the screen.
    bool workStarted = SaverEngine.timerId != 0 || SaverEngine.windowDC != 0;
    if (SaverEngine.timerId != 0) {
        KillTimer(hwnd, SaverEngine.timerId);
        SaverEngine.timerId = 0;
    }
    if (workStarted)
        CleanupSaver();
}

} // namespace

LRESULT SCREENSAVERPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        if (CursorInHotCorner())
            return -1;
        break;
    case WM_ERASEBKGND:
        InitSaver(hwnd);
        return 0;
    case WM_TIMER:
        for (int step = 0; step < stepsPerTimerMessage; ++step)
            Step();
        return 0;
    case WM_DESTROY:
        StopSaver(hwnd);
        break;
    default:
        break;
    }
    return SaverBaseProc(hwnd, message, wParam, lParam);
}

namespace {

void InitSaver(HWND hwnd)
{
    // A start after a picture was shown (the window or the screen changed
    // size) grows its picture in view as the first one does, so that the
    // screen is black for a moment only, never for a whole picture's growth.
    if (SaverEngine.firstImageShown != 0) {
        SaverEngine.firstImageShown = 0;
        SaverEngine.nextRefresh = 0;
        SaverEngine.imageDeadline = 0;
    }
    SeedSaverRandom(LOWORD(GetTickCount()));
    SaverEngine.engineWindow = hwnd;
    if (SaverEngine.windowDC == 0)
        SaverEngine.windowDC = GetDC(hwnd);
    RECT client;
    GetClientRect(SaverEngine.engineWindow, &client);
    SaverSettings.width = client.right;
    SaverSettings.height = client.bottom;
    FillBlack();
    LoadStrings();
    ReadSettings();
    NewImage(SaverEngine.windowDC);
    SaverEngine.timerId = SetTimer(hwnd, saverTimerIdentifier, timerIntervalMs, nullptr);
}

void Step()
{
    AnimatorTick(ImageGenerator.paletteCtx, ImageGenerator.stepDelay);
    if (!PictureExists())
        return;
    ShowGrowingFirstPicture();
    if (ImageGenerator.imageExpired != 0) {
        StartNextPicture();
        return;
    }
    GrowPicture();
}

void ShowImage()
{
    SetDIBitsToDevice(SaverEngine.windowDC, 0, 0, SaverSettings.width, SaverSettings.height, 0, 0,
                      0, static_cast<UINT>(SaverSettings.height), ImageGenerator.pixels,
                      ImageGenerator.bitmapInfo, DIB_PAL_COLORS);
}

void FillBlack()
{
    PatBlt(SaverEngine.windowDC, 0, 0, SaverSettings.width, SaverSettings.height, BLACKNESS);
}

void CleanupSaver()
{
    FreeBuffers();
    FillBlack();
    DestroyAnimator(ImageGenerator.paletteCtx);
    ImageGenerator.paletteCtx = nullptr;
    ImageGenerator.paletteCreated = 0;
    ReleaseDC(SaverEngine.engineWindow, SaverEngine.windowDC);
    SaverEngine.windowDC = 0;
}

BOOL CursorInHotCorner()
{
    HWND desktop = GetDesktopWindow();
    HDC dc = GetDC(desktop);
    SetCapture(desktop);
    POINT position{};
    GetCursorPos(&position);
    ReleaseCapture();
    BOOL inCorner = FALSE;
    if (position.x > static_cast<std::int16_t>(GetDeviceCaps(dc, HORZRES) - hotCornerMargin))
        inCorner =
            position.y > static_cast<std::int16_t>(GetDeviceCaps(dc, VERTRES) - hotCornerMargin);
    ReleaseDC(desktop, dc);
    return inCorner;
}

} // namespace
