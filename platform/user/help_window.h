// The help viewer inside the window manager.
#pragma once

// Forgets the viewer's window without a message, for a window manager that
// starts afresh.
void ResetHelpWindow();
