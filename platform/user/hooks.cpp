// WH_MSGFILTER hooks: a chain, the hook set last called first. Each hook
// passes a message on with DefHookProc and what SetWindowsHook gave it.
#include "platform/user/window_internal.h"

#include <algorithm>

namespace {

// Keeps the installed message filter hooks in one list and asks the newest about a message in
// CallMessageFilter. SetWindowsHook returns the former front of the list, which the new hook hands
// to DefHookProc to go one step further.
struct HookChainRecord {
    std::vector<HOOKPROC> chain; // the most recent first
};

HookChainRecord HookChain;

bool Installed(HOOKPROC procedure)
{
    return std::find(HookChain.chain.begin(), HookChain.chain.end(), procedure) !=
           HookChain.chain.end();
}

} // namespace

HOOKPROC SetWindowsHook(std::int16_t type, HOOKPROC procedure)
{
    if (type != WH_MSGFILTER || procedure == nullptr)
        return nullptr;
    HOOKPROC previous = HookChain.chain.empty() ? nullptr : HookChain.chain.front();
    HookChain.chain.insert(HookChain.chain.begin(), procedure);
    return previous;
}

BOOL UnhookWindowsHook(std::int16_t type, HOOKPROC procedure)
{
    auto found = std::find(HookChain.chain.begin(), HookChain.chain.end(), procedure);
    if (type != WH_MSGFILTER || found == HookChain.chain.end())
        return FALSE;
    HookChain.chain.erase(found);
    return TRUE;
}

LRESULT DefHookProc(std::int16_t code, WPARAM wParam, LPARAM lParam, HOOKPROC* next)
{
    // A next hook that was removed in the meantime is not called: the pass ends there with 0, as
    // it does after the oldest hook, whose next is null.
    if (next == nullptr || *next == nullptr || !Installed(*next))
        return 0;
    return (*next)(code, wParam, lParam);
}

bool CallMessageFilter(MSG* message, std::int16_t code)
{
    if (HookChain.chain.empty() || message == nullptr)
        return false;
    // A nonzero answer means the hook has dealt with the message.
    return HookChain.chain.front()(code, 0, FarPointer(message)) != 0;
}

void ResetHooks()
{
    HookChain = HookChainRecord{};
}
