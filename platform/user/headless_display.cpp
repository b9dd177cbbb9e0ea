/*
 * A display backend that shows nothing: its window and present calls are empty, while screen size
 * and scale come from the values given to the factory. Its one working part is the wait, which
 * loops over short sleeps and checks between them for a close request from a signal, a passed
 * deadline and a virtual clock. A close request is handed to the input source as a quit.
 */
#include "platform/user/display_driver.h"

#include "platform/kernel/clock.h"
#include "platform/user/input.h"

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace {

// A signal interrupts the sleep; the slice bounds the wait when one lands
// just before the sleep starts.
constexpr std::int32_t longestSleepMs = 100;

void SleepMs(std::int32_t ms)
{
    timespec request{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    nanosleep(&request, nullptr); // EINTR: woken early, the caller looks again
}

class HeadlessDisplay final : public DisplayBackend {
public:
    HeadlessDisplay(std::int16_t width, std::int16_t height, int scale)
        : width_(width), height_(height), scale_(scale)
    {
    }

    POINT ScreenSize() override
    {
        if (width_ <= 0 || height_ <= 0)
            return POINT{ScreenWidth(), ScreenHeight()};
        return POINT{width_, height_};
    }

    int ScaleAt(POINT) override { return scale_; }

    void OpenSurfaceWindow(const SurfaceWindowInfo&) override {}
    void UpdateSurfaceWindow(const SurfaceWindowInfo&) override {}
    void ShowSurfaceWindow(HWND, bool) override {}
    void CloseSurfaceWindow(HWND) override {}
    void Present(HWND, const Surface&, const SystemPalette&) override {}

    void WaitForEvents(std::optional<DWORD> untilTick) override
    {
        for (;;) {
            if (TakeCloseRequestFromSignal()) {
                InputQuitRequest();
                return;
            }
            std::int32_t remaining = longestSleepMs;
            // The unsigned difference read as signed stays right when the tick count wraps: 5 seen
            // from 0xFFFFFFFB leaves 10 ms, and a passed deadline comes out negative.
            if (untilTick)
                remaining =
                    std::min(remaining, static_cast<std::int32_t>(*untilTick - GetTickCount()));
            // With no deadline on a real clock, a close request is the sole way out.
            if (remaining <= 0 || ClockIsVirtual())
                return;
            SleepMs(remaining);
        }
    }

private:
    std::int16_t width_;
    std::int16_t height_;
    int scale_;
};

} // namespace

std::unique_ptr<DisplayBackend> MakeHeadlessDisplay(std::int16_t width, std::int16_t height,
                                                    int scale)
{
    return std::make_unique<HeadlessDisplay>(width, height, scale);
}
