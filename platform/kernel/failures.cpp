/*
 * Holds one pair of counters for each Failure value: InjectFailure overwrites the pair, ShouldFail
 * uses it up call by call, and FailureActive only looks.
 */
#include "platform/kernel/failures.h"

#include <array>
#include <cstddef>

namespace {

struct FailureSwitch {
    int skip = 0;
    int times = 0; // -1: every call from now on
};

std::array<FailureSwitch, static_cast<std::size_t>(Failure::Count)> switches;

FailureSwitch& SwitchOf(Failure call)
{
    return switches[static_cast<std::size_t>(call)];
}

} // namespace

void InjectFailure(Failure call, int skip, int times)
{
    SwitchOf(call) = FailureSwitch{skip, times};
}

void ClearFailures()
{
    switches.fill(FailureSwitch{});
}

bool ShouldFail(Failure call)
{
    FailureSwitch& s = SwitchOf(call);
    if (s.times == 0)
        return false;
    // With skip 2 and times 1, two calls pass and the third fails, leaving times at 0, which
    // switches it off.
    if (s.skip > 0) {
        --s.skip;
        return false;
    }
    if (s.times > 0)
        --s.times;
    return true;
}

bool FailureActive(Failure call)
{
    const FailureSwitch& s = SwitchOf(call);
    return s.times != 0 && s.skip == 0;
}
