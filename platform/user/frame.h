// The non-client parts of a window: frame, caption bar and system-menu box.
#pragma once

#include "platform/types.h"

// Where the parts of a window of this style and outer size lie, in window
// coordinates (0, 0 at the top-left corner of its outer rectangle).
struct WindowFrameParts {
    int border = 0;         // frame pixels on each side
    bool modalFrame = false; // the thick dialog frame rather than a thin line
    bool hasCaption = false;
    bool hasSystemMenu = false;
    RECT captionBar{};       // empty without a caption
    RECT systemMenuBox{};    // empty without a caption and a system menu
    RECT client{};
};

WindowFrameParts FramePartsOf(DWORD style, DWORD exStyle, int width, int height);

// Paints the frame and the caption (the window text, in the active or the
// inactive look) of a top-level window into its surface.
void DrawWindowFrame(HWND window);
