// A control's own state, kept in a slot of its window's record: made at
// WM_NCCREATE and freed with the window. While the slot is empty (before
// WM_NCCREATE, or when the state could not be made) a control's procedure
// hands every message to DefWindowProc.
#pragma once

#include "platform/layer_internal.h"

#include "platform/types.h"

#include <memory>
#include <new>

struct ControlState {
    virtual ~ControlState() = default;
};

// Fills the window's slot; false when there is no such window.
bool SetControlSlot(HWND window, std::unique_ptr<ControlState> state);
ControlState* ControlSlotOf(HWND window);

// A new State in the window's slot; false when it could not be made.
template <class State> bool MakeControlState(HWND window)
{
    std::unique_ptr<State> state(new (std::nothrow) State{});
    return state != nullptr && SetControlSlot(window, std::move(state));
}

// The window's state when it is a State; null otherwise (no state yet, a
// window of another class, a window that is gone).
template <class State> State* ControlStateOf(HWND window)
{
    return dynamic_cast<State*>(ControlSlotOf(window));
}
