/*
 * One process-wide clock state stands behind all the functions here; GetTickCount looks at it on
 * each call, so a switch between real and virtual time takes effect at once.
 */
#include "platform/kernel/clock.h"

#include <chrono>
#include <thread>

namespace {

struct ClockRecord {
    bool isVirtual = false;
    DWORD virtualTick = 0;
};

ClockRecord Clock;

DWORD RealTick()
{
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    // The cast keeps the low 32 bits, so the reading wraps to 0 after about 49.7 days.
    return static_cast<DWORD>(ms);
}

} // namespace

DWORD GetTickCount()
{
    return Clock.isVirtual ? Clock.virtualTick : RealTick();
}

void UseRealClock()
{
    Clock.isVirtual = false;
}

void UseVirtualClock(DWORD startTick)
{
    Clock.isVirtual = true;
    Clock.virtualTick = startTick;
}

bool ClockIsVirtual()
{
    return Clock.isVirtual;
}

void AdvanceVirtualClock(DWORD ms)
{
    Clock.virtualTick += ms;
}

void WaitForTick(DWORD tick)
{
    // Ticks wrap at 2^32: "not yet" is a positive signed distance.
    auto remaining = [tick] { return static_cast<std::int32_t>(tick - GetTickCount()); };
    if (Clock.isVirtual) {
        // A tick already passed changes nothing: at 100, a wait for 90 gives -10 and no jump back.
        if (remaining() > 0)
            Clock.virtualTick = tick;
        return;
    }
    while (remaining() > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(remaining()));
}
