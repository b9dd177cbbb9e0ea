/*
 * Tests the message-filter hooks as a chain in which the newest is called first and passes on to
 * the one before it. Both hooks write to the shared hookLog, which shows who was called and in
 * what order.
 */
#include "window_test_support.h"

namespace {

struct HookLog {
    std::vector<std::string> calls;
    // What SetWindowsHook returned when LatestHook was installed; DefHookProc needs its address to
    // go on down the chain.
    HOOKPROC nextOfLatest = nullptr;
    UINT seenMessage = 0;
};
HookLog hookLog;

LRESULT FirstHook(std::int16_t code, WPARAM, LPARAM lParam)
{
    hookLog.calls.push_back("first");
    EXPECT_EQ(code, MSGF_DIALOGBOX);
    const MSG* message = FarPointerAs<const MSG>(lParam);
    hookLog.seenMessage = message ? message->message : 0;
    // Nonzero means the message is taken, and CallMessageFilter then returns true. Only F1 is
    // taken.
    return message && message->wParam == VK_F1 ? 1 : 0;
}

LRESULT LatestHook(std::int16_t code, WPARAM wParam, LPARAM lParam)
{
    hookLog.calls.push_back("latest");
    return DefHookProc(code, wParam, lParam, &hookLog.nextOfLatest);
}

using HooksTest = WindowTest;

TEST_F(HooksTest, MessageFilterHooksFormAChain)
{
    // The log is global, so it is reset before use.
    hookLog = HookLog{};
    MSG message{0, WM_KEYDOWN, VK_F1, 0, 0, POINT{}};
    EXPECT_FALSE(CallMessageFilter(&message, MSGF_DIALOGBOX)) << "no hook yet";
    EXPECT_EQ(SetWindowsHook(WH_MSGFILTER, FirstHook), nullptr);
    hookLog.nextOfLatest = SetWindowsHook(WH_MSGFILTER, LatestHook);
    EXPECT_EQ(hookLog.nextOfLatest, FirstHook);

    EXPECT_TRUE(CallMessageFilter(&message, MSGF_DIALOGBOX));
    EXPECT_EQ(hookLog.calls, (std::vector<std::string>{"latest", "first"}));
    EXPECT_EQ(hookLog.seenMessage, WM_KEYDOWN);
    message.wParam = VK_F4;
    EXPECT_FALSE(CallMessageFilter(&message, MSGF_DIALOGBOX)) << "the hook let it through";

    EXPECT_TRUE(UnhookWindowsHook(WH_MSGFILTER, FirstHook));
    EXPECT_FALSE(UnhookWindowsHook(WH_MSGFILTER, FirstHook));
    hookLog.calls.clear();
    // F1 is the key FirstHook would take, so a false result shows it was not reached through
    // LatestHook's stored link.
    message.wParam = VK_F1;
    EXPECT_FALSE(CallMessageFilter(&message, MSGF_DIALOGBOX)) << "the next hook is gone";
    EXPECT_EQ(hookLog.calls, std::vector<std::string>{"latest"});
    EXPECT_TRUE(UnhookWindowsHook(WH_MSGFILTER, LatestHook));
    // A refused hook type and a first installation both return null, so the next line also checks
    // that nothing was installed.
    EXPECT_EQ(SetWindowsHook(-2, FirstHook), nullptr) << "only WH_MSGFILTER";
    EXPECT_FALSE(CallMessageFilter(&message, MSGF_DIALOGBOX));
}

} // namespace
