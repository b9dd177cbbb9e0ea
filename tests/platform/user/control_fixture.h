// A parent window that logs what its controls tell it, for the tests of the
// standard controls.
#pragma once

#include "platform/api.h"
#include "platform/user/control_classes.h"
#include "tests/support/headless_platform.h"

#include <gtest/gtest.h>

#include <vector>

namespace control_test {

struct ParentMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

struct ParentLogRecord {
    std::vector<ParentMessage> messages;
};

// Global because a window procedure is a plain function with no fixture to reach; SetUp and
// TearDown empty it between tests.
inline ParentLogRecord ParentLog;

// Logs and then passes the message on, so logging does not change how it is handled. Other kinds
// are not kept, and Logged finds nothing for them.
inline LRESULT LoggingParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND || message == WM_HSCROLL)
        ParentLog.messages.push_back({message, wParam, lParam});
    return DefWindowProc(window, message, wParam, lParam);
}

inline constexpr const char* testParentClass = "ControlTestParent";

class ControlTest : public HeadlessPlatformTest {
protected:
    void SetUp() override
    {
        HeadlessPlatformTest::SetUp();
        RegisterStandardClasses();
        WNDCLASS parentClass{};
        parentClass.lpfnWndProc = LoggingParentProc;
        parentClass.hbrBackground = GetStockObject(WHITE_BRUSH);
        parentClass.lpszClassName = testParentClass;
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // without its parent.
        ASSERT_TRUE(RegisterClass(&parentClass));
        parent = CreateWindowEx(0, testParentClass, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200,
                                0, 0, 0, nullptr);
        ASSERT_NE(parent, 0);
        // Cleared last, so that nothing logged while the parent was made counts in a test.
        ParentLog.messages.clear();
    }

    void TearDown() override
    {
        HeadlessPlatformTest::TearDown();
        // Cleared after the base class has finished, in case its teardown still sends messages to
        // the parent.
        ParentLog.messages.clear();
    }

    HWND Make(const char* className, const char* text, DWORD style, std::int16_t width = 80,
              std::int16_t height = 20, std::int16_t id = 42)
    {
        return CreateWindowEx(0, className, text, style | WS_CHILD | WS_VISIBLE, 10, 10, width,
                              height, parent, static_cast<HMENU>(id), 0, nullptr);
    }

    // The messages of one kind that reached the parent, in order.
    std::vector<ParentMessage> Logged(UINT message) const
    {
        // A copy, so the result stays as it is while further messages arrive.
        std::vector<ParentMessage> found;
        for (const ParentMessage& m : ParentLog.messages)
            if (m.message == message)
                found.push_back(m);
        return found;
    }

    // The notification codes of the WM_COMMAND messages from `control`.
    std::vector<WORD> Notifications(HWND control) const
    {
        std::vector<WORD> codes;
        for (const ParentMessage& m : Logged(WM_COMMAND))
            if (LOWORD(static_cast<DWORD>(m.lParam)) == control)
                codes.push_back(HIWORD(static_cast<DWORD>(m.lParam)));
        return codes;
    }

    HWND parent = 0;
};

// Going through WORD keeps a negative x out of the half that holds y: -1 becomes 0xFFFF.
// Point(200, 5) gives 0x000500C8.
inline LPARAM Point(int x, int y)
{
    return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}

} // namespace control_test
