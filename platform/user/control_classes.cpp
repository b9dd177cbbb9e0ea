/*
 * Registers one window class for each row of a fixed table, skipping names that GetClassInfo
 * already finds, so a repeated call adds nothing.
 */
#include "platform/user/control_classes.h"

#include "platform/gdi/gdi.h"
#include "platform/user/dialog_internal.h"

namespace {

struct StandardClass {
    const char* name;
    WNDPROC procedure;
    const char* cursor;
    std::int16_t background; // a stock brush, or -1 for none: the control paints it all
};

// The first row alone has a brush. The controls fill their own area, and without a class brush
// DefWindowProc erases nothing beneath them.
const StandardClass standardClasses[] = {
    {dialogClassName, DefDlgProc, IDC_ARROW, WHITE_BRUSH},
    {"BUTTON", ButtonWindowProc, IDC_ARROW, -1},
    {"STATIC", StaticWindowProc, IDC_ARROW, -1},
    {"EDIT", EditWindowProc, IDC_IBEAM, -1},
    {"SCROLLBAR", ScrollBarWindowProc, IDC_ARROW, -1},
};

} // namespace

void RegisterStandardClasses()
{
    for (const StandardClass& entry : standardClasses) {
        WNDCLASS windowClass{};
        if (GetClassInfo(0, entry.name, &windowClass))
            continue;
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = entry.procedure;
        windowClass.hCursor = LoadCursor(0, entry.cursor);
        windowClass.hbrBackground =
            entry.background < 0 ? HBRUSH{0} : GetStockObject(entry.background);
        windowClass.lpszClassName = entry.name;
        RegisterClass(&windowClass);
    }
}
