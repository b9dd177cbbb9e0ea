// The saver window's base behaviour: input that ends the saver, through
// the password gate, and the window's activation and cursor.
#pragma once

#include "platform/api.h"

struct SaverInputRecord {
    std::int16_t closeInProgress;
    std::int16_t mouseAnchorSet;
    POINT mouseAnchor;
};

extern SaverInputRecord SaverInput;

LRESULT SaverBaseProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
