// The saver's lifecycle and step scheduler, driven by its window's messages.
#pragma once

#include "platform/api.h"

struct SaverEngineRecord {
    HWND engineWindow;
    HDC windowDC;
    UINT timerId;
    DWORD imageDeadline;
    std::int16_t firstImageShown;
    DWORD nextRefresh;
};

extern SaverEngineRecord SaverEngine;

LRESULT SCREENSAVERPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
