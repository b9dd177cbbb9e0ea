// Timers, made the way the old system made them: a WM_TIMER is synthesized
// only when the queue is empty and a timer is due, so there is never more
// than one pending per timer, and no timer fires more often than every 10 ms.
#include "platform/kernel/clock.h"
#include "platform/kernel/failures.h"
#include "platform/kernel/module.h"
#include "platform/user/window_internal.h"

#include <algorithm>

namespace {

constexpr DWORD shortestIntervalMs = 10;

struct Timer {
    HWND window = 0;
    UINT id = 0;       // as given (WM_TIMER's wParam)
    UINT returned = 0; // what SetTimer answered: the id, or 1 for id 0
    DWORD interval = 0;
    FARPROC callback = nullptr;
    LPARAM token = 0; // WM_TIMER's lParam: names the callback, 0 for none
    DWORD due = 0;
};

struct TimerTableRecord {
    std::vector<Timer> timers;
    LPARAM lastToken = 0;
    UINT lastWindowlessId = 0;
};

TimerTableRecord TimerTable;

bool InRange(UINT first, UINT last)
{
    return (first == 0 && last == 0) || (WM_TIMER >= first && WM_TIMER <= last);
}

bool Matches(const Timer& timer, HWND filter)
{
    return filter == 0 || timer.window == filter;
}

Timer* FindTimer(HWND window, UINT id)
{
    auto found =
        std::find_if(TimerTable.timers.begin(), TimerTable.timers.end(),
                     [&](const Timer& timer) { return timer.window == window && timer.id == id; });
    return found == TimerTable.timers.end() ? nullptr : &*found;
}

LPARAM NewToken()
{
    TimerTable.lastToken = TimerTable.lastToken == 0x7FFFFFFF ? 1 : TimerTable.lastToken + 1;
    return TimerTable.lastToken;
}

// Timers without a window get an id of their own, as the old system gave.
UINT NewWindowlessId()
{
    do {
        TimerTable.lastWindowlessId = static_cast<UINT>(TimerTable.lastWindowlessId + 1);
    } while (TimerTable.lastWindowlessId == 0 ||
             FindTimer(0, TimerTable.lastWindowlessId) != nullptr);
    return TimerTable.lastWindowlessId;
}

// The matching timer that is due soonest (ties: the one set first).
Timer* Soonest(HWND filter)
{
    DWORD now = GetTickCount();
    Timer* soonest = nullptr;
    for (Timer& timer : TimerTable.timers) {
        if (!Matches(timer, filter))
            continue;
        if (soonest == nullptr || static_cast<std::int32_t>(timer.due - now) <
                                      static_cast<std::int32_t>(soonest->due - now))
            soonest = &timer;
    }
    return soonest;
}

// A timer keeps its own rhythm: the next tick is one interval after the one
// that came due, not after the moment it was taken, so late wake-ups do not
// add up. One taken later than a whole interval starts again from now.
void ScheduleNextTick(Timer& timer, DWORD now)
{
    timer.due += timer.interval;
    if (TickReached(now, timer.due))
        timer.due = now + timer.interval;
}

} // namespace

UINT SetTimer(HWND window, UINT id, UINT elapseMs, FARPROC callback)
{
    if (ShouldFail(Failure::SetTimer))
        return 0;
    if (window != 0 && WindowOf(window) == nullptr)
        return 0;
    if (window == 0)
        id = NewWindowlessId();
    Timer* timer = FindTimer(window, id);
    if (timer == nullptr) {
        TimerTable.timers.push_back(Timer{window, id, static_cast<UINT>(id != 0 ? id : 1)});
        timer = &TimerTable.timers.back();
    }
    // Setting a timer again restarts it with the new interval and callback.
    timer->interval = std::max<DWORD>(elapseMs, shortestIntervalMs);
    timer->callback = callback;
    timer->token = callback ? NewToken() : 0;
    timer->due = GetTickCount() + timer->interval;
    return timer->returned;
}

BOOL KillTimer(HWND window, UINT id)
{
    std::vector<Timer>& timers = TimerTable.timers;
    auto found = std::find_if(timers.begin(), timers.end(), [&](const Timer& timer) {
        return timer.window == window && timer.id == id;
    });
    if (found == timers.end())
        found = std::find_if(timers.begin(), timers.end(), [&](const Timer& timer) {
            return timer.window == window && timer.returned == id;
        });
    if (found == timers.end())
        return FALSE;
    timers.erase(found);
    return TRUE;
}

bool TakeDueTimer(HWND filter, UINT first, UINT last, bool remove, MSG* out)
{
    if (!InRange(first, last))
        return false;
    Timer* timer = Soonest(filter);
    DWORD now = GetTickCount();
    if (timer == nullptr || !TickReached(now, timer->due))
        return false;
    *out = MSG{timer->window, WM_TIMER, timer->id, timer->token, now, POINT{}};
    if (remove)
        ScheduleNextTick(*timer, now);
    GetCursorPos(&out->pt);
    return true;
}

std::optional<DWORD> NextTimerDue(HWND filter, UINT first, UINT last)
{
    Timer* timer = InRange(first, last) ? Soonest(filter) : nullptr;
    if (timer == nullptr)
        return std::nullopt;
    return timer->due;
}

bool CallTimerCallback(const MSG& message)
{
    for (const Timer& timer : TimerTable.timers) {
        if (timer.window == message.hwnd && timer.token == message.lParam && timer.callback) {
            TIMERPROC callback = FromFarProc<TIMERPROC>(timer.callback);
            callback(message.hwnd, WM_TIMER, timer.id, GetTickCount());
            return true;
        }
    }
    return false;
}

void KillTimersOf(HWND window)
{
    std::erase_if(TimerTable.timers,
                  [window](const Timer& timer) { return timer.window == window; });
}

void ResetTimers()
{
    TimerTable = TimerTableRecord{};
}
