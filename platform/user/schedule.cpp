// Actions that scripts and tests schedule on the clock; the message loop runs
// them when nothing else is waiting.
#include "platform/kernel/clock.h"
#include "platform/user/scripted_input.h"
#include "platform/user/window_internal.h"

#include <algorithm>

namespace {

struct ScheduledAction {
    DWORD tick = 0;
    std::uint64_t order = 0; // actions for the same tick run in the order given
    std::function<void()> action;
};

struct ScheduleRecord {
    std::vector<ScheduledAction> actions;
    std::uint64_t nextOrder = 0;
};

ScheduleRecord Schedule;

// The action to run first: the earliest tick, then the earliest given.
std::vector<ScheduledAction>::iterator Earliest()
{
    DWORD now = GetTickCount();
    return std::min_element(Schedule.actions.begin(), Schedule.actions.end(),
                            [now](const ScheduledAction& a, const ScheduledAction& b) {
                                auto aIn = static_cast<std::int32_t>(a.tick - now);
                                auto bIn = static_cast<std::int32_t>(b.tick - now);
                                return aIn != bIn ? aIn < bIn : a.order < b.order;
                            });
}

} // namespace

void ScheduleAt(DWORD tick, std::function<void()> action)
{
    if (action)
        Schedule.actions.push_back(ScheduledAction{tick, Schedule.nextOrder++, std::move(action)});
}

void ClearSchedule()
{
    Schedule.actions.clear();
}

bool RunDueScheduledAction()
{
    auto earliest = Earliest();
    if (earliest == Schedule.actions.end() || !TickReached(GetTickCount(), earliest->tick))
        return false;
    // Taken off first: the action may run a loop of its own, or schedule more.
    std::function<void()> action = std::move(earliest->action);
    Schedule.actions.erase(earliest);
    action();
    return true;
}

std::optional<DWORD> NextScheduledTick()
{
    auto earliest = Earliest();
    if (earliest == Schedule.actions.end())
        return std::nullopt;
    return earliest->tick;
}
