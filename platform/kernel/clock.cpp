#include "platform/kernel/clock.h"

#include <chrono>
#include <thread>

namespace {

struct ClockState {
    bool isVirtual = false;
    DWORD virtualTick = 0;
};

ClockState clockState;

DWORD RealTick()
{
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return static_cast<DWORD>(ms);
}

} // namespace

DWORD GetTickCount()
{
    return clockState.isVirtual ? clockState.virtualTick : RealTick();
}

void UseRealClock()
{
    clockState.isVirtual = false;
}

void UseVirtualClock(DWORD startTick)
{
    clockState.isVirtual = true;
    clockState.virtualTick = startTick;
}

bool ClockIsVirtual()
{
    return clockState.isVirtual;
}

void AdvanceVirtualClock(DWORD ms)
{
    clockState.virtualTick += ms;
}

void WaitForTick(DWORD tick)
{
    // Ticks wrap at 2^32: "not yet" is a positive signed distance.
    auto remaining = [tick] { return static_cast<std::int32_t>(tick - GetTickCount()); };
    if (clockState.isVirtual) {
        if (remaining() > 0)
            clockState.virtualTick = tick;
        return;
    }
    while (remaining() > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(remaining()));
}
