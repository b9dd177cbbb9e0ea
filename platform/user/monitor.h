// The monitors that make up the screen, as the display backend reports them.
// A screen without more to say is one monitor.
#pragma once

#include "platform/types.h"

using HMONITOR = std::uint16_t; // 1 + the monitor's place in the backend's list

constexpr DWORD MONITOR_DEFAULTTONULL = 0;
constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 1;
constexpr DWORD MONITOR_DEFAULTTONEAREST = 2;

struct MONITORINFO {
    DWORD cbSize = sizeof(MONITORINFO);
    RECT rcMonitor{};
    RECT rcWork{};
    DWORD dwFlags = 0;
};

constexpr DWORD MONITORINFOF_PRIMARY = 1;

HMONITOR MonitorFromPoint(POINT point, DWORD flags);
BOOL GetMonitorInfo(HMONITOR monitor, MONITORINFO* info);
