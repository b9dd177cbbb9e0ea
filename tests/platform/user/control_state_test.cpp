#include "tests/platform/user/control_fixture.h"

namespace control_test {
namespace {

using ControlStateTest = ControlTest;

struct ControlMessageCase {
    const char* className;
    UINT set;
    UINT get;
};

// A control's procedure handed a window that holds no state of its class
// answers as DefWindowProc does, and keeps nothing for it.
TEST_F(ControlStateTest, AProcedureWithoutItsStateHandsEveryMessageOn)
{
    const ControlMessageCase cases[] = {
        {"BUTTON", BM_SETCHECK, BM_GETCHECK},
        {"STATIC", STM_SETICON, STM_GETICON},
        {"EDIT", EM_SETSEL, EM_GETSEL},
        {"SCROLLBAR", WM_GETDLGCODE, WM_GETDLGCODE},
    };
    const HWND edit = Make("EDIT", "", 0);
    for (const ControlMessageCase& each : cases) {
        SCOPED_TRACE(each.className);
        WNDCLASS control{};
        ASSERT_TRUE(GetClassInfo(0, each.className, &control));
        const HWND window = each.set == EM_SETSEL ? parent : edit;
        EXPECT_EQ(CallWindowProc(control.lpfnWndProc, window, WM_GETDLGCODE, 0, 0), 0);
        CallWindowProc(control.lpfnWndProc, window, each.set, 1, MAKELPARAM(1, 1));
        EXPECT_EQ(CallWindowProc(control.lpfnWndProc, window, each.get, 0, 0), 0);
    }
    EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), 0) << "the edit's own state is untouched";
}

} // namespace
} // namespace control_test
