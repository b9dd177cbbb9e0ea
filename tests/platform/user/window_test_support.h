// A small window class that writes down every message it gets, and a fixture
// that runs it on the virtual clock and the headless display.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/user/scripted_input.h"
#include "platform/user/window.h"
#include "tests/support/headless_platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

struct LoggedMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD tick;
};

// One log serves every window of the class: the procedure is a plain callback with nowhere to keep
// state of its own, so entries of different windows stand mixed in order of arrival and are told
// apart by `window`.
struct MessageLog {
    std::vector<LoggedMessage> messages;
    // Answers a message instead of DefWindowProc when it returns a value.
    std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> respond;
};

inline MessageLog testLog;

inline LRESULT LoggingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Written down before anything answers it, so messages taken by `respond` are in the log too,
    // and a message sent while handling this one stands after it.
    testLog.messages.push_back(LoggedMessage{window, message, wParam, lParam, GetTickCount()});
    if (testLog.respond) {
        // An empty optional passes the message on to DefWindowProc, while an answer of 0 is still
        // an answer and keeps the default handling away.
        if (std::optional<LRESULT> answer = testLog.respond(window, message, wParam, lParam))
            return *answer;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

inline constexpr const char* testClassName = "TestWindow";
inline constexpr DWORD startTick = 1000;

class WindowTest : public HeadlessPlatformTest {
protected:
    void SetUp() override
    {
        // Stands in for the base SetUp, which would do the same reset. The log is emptied after
        // it, so nothing logged while old windows go counts for the new test.
        ResetHeadlessPlatform(startTick);
        testLog = MessageLog{};
        WNDCLASS windowClass{};
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = LoggingWindowProc;
        windowClass.hCursor = LoadCursor(0, IDC_ARROW);
        windowClass.hbrBackground = GetStockObject(WHITE_BRUSH);
        windowClass.lpszClassName = testClassName;
        ASSERT_TRUE(RegisterClass(&windowClass));
    }

    void TearDown() override
    {
        HeadlessPlatformTest::TearDown();
        // Drops `respond` as well, so one test's answers do not reach the next.
        testLog = MessageLog{};
    }

    static HWND MakeWindow(DWORD style, std::int16_t x, std::int16_t y, std::int16_t width,
                           std::int16_t height, HWND parent = 0, DWORD exStyle = 0, HMENU id = 0)
    {
        return CreateWindowEx(exStyle, testClassName, "title", style, x, y, width, height, parent,
                              id, 0, nullptr);
    }

    static HWND MakeFullscreen()
    {
        return MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, startScreenWidth, startScreenHeight, 0,
                          WS_EX_TOPMOST);
    }

    // Handles every message there is now, without waiting for the clock.
    static void Pump()
    {
        MSG message{};
        // Messages posted by the handlers are taken in the same run. A WM_QUIT ends the loop but
        // has already been removed from the queue, so a later message loop does not see it.
        while (PeekMessage(&message, 0, 0, 0, PM_REMOVE) && message.message != WM_QUIT) {
            TranslateMessage(&message);
            DispatchMessage(&message);
        }
    }

    // Runs the message loop until the clock reads `tick`; returns the exit code.
    static WPARAM RunUntil(DWORD tick)
    {
        // An exit code of 99 says the clock got there; a quit posted earlier by the code under
        // test ends the loop first with its own code.
        ScheduleAt(tick, [] { PostQuitMessage(99); });
        MSG message{};
        while (GetMessage(&message, 0, 0, 0)) {
            TranslateMessage(&message);
            DispatchMessage(&message);
        }
        return message.wParam;
    }

    static std::vector<UINT> MessagesTo(HWND window)
    {
        std::vector<UINT> messages;
        for (const LoggedMessage& logged : testLog.messages)
            if (logged.window == window)
                messages.push_back(logged.message);
        return messages;
    }

    static std::vector<LoggedMessage> Logged(HWND window, UINT message)
    {
        std::vector<LoggedMessage> found;
        for (const LoggedMessage& logged : testLog.messages)
            if (logged.window == window && logged.message == message)
                found.push_back(logged);
        return found;
    }

    // The messages that reached the window, keeping only those listed.
    static std::vector<UINT> Only(HWND window, std::initializer_list<UINT> wanted)
    {
        // The result keeps the order of arrival and repeats, not the order of `wanted`, so a test
        // can compare whole sequences.
        std::vector<UINT> kept;
        for (UINT message : MessagesTo(window))
            if (std::find(wanted.begin(), wanted.end(), message) != wanted.end())
                kept.push_back(message);
        return kept;
    }
};
