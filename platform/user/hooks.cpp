// WH_MSGFILTER hooks: a chain, the hook set last called first. Each hook
// passes a message on with DefHookProc and what SetWindowsHook gave it.
#include "platform/user/window_internal.h"

#include <algorithm>

namespace {

struct HookRecord {
    std::vector<HOOKPROC> chain; // the most recent first
};

HookRecord hooks;

bool Installed(HOOKPROC procedure)
{
    return std::find(hooks.chain.begin(), hooks.chain.end(), procedure) != hooks.chain.end();
}

} // namespace

HOOKPROC SetWindowsHook(std::int16_t type, HOOKPROC procedure)
{
    if (type != WH_MSGFILTER || procedure == nullptr)
        return nullptr;
    HOOKPROC previous = hooks.chain.empty() ? nullptr : hooks.chain.front();
    hooks.chain.insert(hooks.chain.begin(), procedure);
    return previous;
}

BOOL UnhookWindowsHook(std::int16_t type, HOOKPROC procedure)
{
    auto found = std::find(hooks.chain.begin(), hooks.chain.end(), procedure);
    if (type != WH_MSGFILTER || found == hooks.chain.end())
        return FALSE;
    hooks.chain.erase(found);
    return TRUE;
}

LRESULT DefHookProc(std::int16_t code, WPARAM wParam, LPARAM lParam, HOOKPROC* next)
{
    if (next == nullptr || *next == nullptr || !Installed(*next))
        return 0;
    return (*next)(code, wParam, lParam);
}

bool CallMessageFilter(MSG* message, std::int16_t code)
{
    if (hooks.chain.empty() || message == nullptr)
        return false;
    return hooks.chain.front()(code, 0, FarPointer(message)) != 0;
}

void ResetHooks()
{
    hooks = HookRecord{};
}
