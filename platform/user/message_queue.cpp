// The application's message queue and the message loop's waiting: posted
// messages first, then the quit message, then WM_PAINT for an invalid window,
// then a due timer, then scheduled actions; and when nothing is there, a wait
// for the next timer or action (the virtual clock jumps to it).
#include "platform/user/display_driver.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/failures.h"
#include "platform/kernel/text.h"
#include "platform/user/window_internal.h"
#include "platform/user/window_manager.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <string>

namespace {

constexpr UINT firstRegisteredMessage = 0xC000;

struct QueuedMessage {
    MSG message{};
    bool fromInput = false; // keyboard or mouse, fed by the input source
    std::uint32_t serial = 0;
};

struct MessageQueueRecord {
    std::deque<QueuedMessage> posted;
    std::uint32_t lastSerial = 0;
    bool quitPosted = false;
    std::int16_t quitCode = 0;
    std::vector<std::string> registeredNames; // message 0xC000 + index
    HWND lastKeyDownWindow = 0;               // where the latest key press from the input went
};

MessageQueueRecord MessageQueue;

MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG made{window, message, wParam, lParam, GetTickCount(), POINT{}};
    GetCursorPos(&made.pt);
    return made;
}

bool InRange(UINT message, UINT first, UINT last)
{
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

bool IsMouseMessage(UINT message)
{
    return message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK;
}

bool IsKeyMessage(UINT message)
{
    return message >= WM_KEYDOWN && message <= WM_SYSCHAR;
}

bool IsCharacterMessage(UINT message)
{
    return message == WM_CHAR || message == WM_SYSCHAR;
}

// Keys go to the window that has the focus when they are read, as typing
// ahead of a focus change expects. A character goes where its key press
// went, as the old key translation posted it to that window.
HWND KeyWindowAtRead(UINT message)
{
    if (IsCharacterMessage(message) && WindowOf(MessageQueue.lastKeyDownWindow) != nullptr)
        return MessageQueue.lastKeyDownWindow;
    HWND target = CurrentKeyTarget();
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN)
        MessageQueue.lastKeyDownWindow = target;
    return target;
}

bool IsMouseInput(const QueuedMessage& queued)
{
    return queued.fromInput && IsMouseMessage(queued.message.message);
}

// A mouse message of the input source has no window until it is read: a
// window filter takes it when it would go to that window now.
bool Matches(const QueuedMessage& queued, HWND filter, UINT first, UINT last)
{
    MSG message = queued.message;
    if (!InRange(message.message, first, last))
        return false;
    if (filter == 0)
        return true;
    if (IsMouseInput(queued) && !RouteMouseMessage(&message, false))
        return false;
    return message.hwnd == filter;
}

void Push(const MSG& message, bool fromInput)
{
    MessageQueue.posted.push_back(QueuedMessage{message, fromInput, ++MessageQueue.lastSerial});
}

// The first queued message that matches. Matching may send messages (the
// hit tests of a window filter), so the queue is walked by index and the
// match found again by its serial number.
std::deque<QueuedMessage>::iterator FindPosted(HWND filter, UINT first, UINT last)
{
    for (std::size_t i = 0; i < MessageQueue.posted.size(); ++i) {
        QueuedMessage candidate = MessageQueue.posted[i];
        if (!Matches(candidate, filter, first, last))
            continue;
        auto found = std::find_if(
            MessageQueue.posted.begin(), MessageQueue.posted.end(),
            [&](const QueuedMessage& queued) { return queued.serial == candidate.serial; });
        if (found != MessageQueue.posted.end())
            return found;
    }
    return MessageQueue.posted.end();
}

// A mouse message of the input source being read goes to its window now;
// false when it is not for the reader after all: no window takes it, or it
// became a system command, queued in its place to be read in turn.
bool RouteTakenMouse(MSG* out, std::size_t place)
{
    if (!RouteMouseMessage(out, true))
        return false;
    if (out->message == WM_SYSCOMMAND) {
        place = std::min(place, MessageQueue.posted.size());
        MessageQueue.posted.insert(MessageQueue.posted.begin() + static_cast<std::ptrdiff_t>(place),
                                   QueuedMessage{*out, false, ++MessageQueue.lastSerial});
        return false;
    }
    // The cursor is chosen just before the mouse message is handled.
    if (WindowManager.capture == 0)
        SendMessage(out->hwnd, WM_SETCURSOR, out->hwnd, MAKELPARAM(HTCLIENT, out->message));
    return true;
}

bool TakePosted(MSG* out, HWND filter, UINT first, UINT last, bool remove)
{
    for (;;) {
        auto found = FindPosted(filter, first, last);
        if (found == MessageQueue.posted.end())
            return false;
        QueuedMessage taken = *found;
        *out = taken.message;
        if (!remove) {
            // Where the mouse message would go now; hwnd 0 for nowhere.
            if (IsMouseInput(taken))
                RouteMouseMessage(out, false);
            return true;
        }
        std::size_t place = static_cast<std::size_t>(found - MessageQueue.posted.begin());
        MessageQueue.posted.erase(found);
        if (!taken.fromInput)
            return true;
        NoteInputMessageTaken(*out);
        if (IsKeyMessage(out->message)) {
            out->hwnd = KeyWindowAtRead(out->message);
            if (out->hwnd == 0)
                continue;
        }
        // The mouse goes to the capture window or the window under its
        // point when it is read, as a press that takes the capture expects
        // of the moves queued behind it.
        if (IsMouseMessage(out->message) && !RouteTakenMouse(out, place))
            continue;
        return true;
    }
}

bool TakeQuit(MSG* out, bool remove)
{
    if (!MessageQueue.quitPosted)
        return false;
    *out = MakeMessage(0, WM_QUIT, static_cast<WPARAM>(MessageQueue.quitCode), 0);
    if (remove)
        MessageQueue.quitPosted = false;
    return true;
}

bool TakePaint(MSG* out, HWND filter, UINT first, UINT last)
{
    HWND window = 0;
    if (!InRange(WM_PAINT, first, last) || !FindWindowToPaint(filter, &window))
        return false;
    *out = MakeMessage(window, WM_PAINT, 0, 0);
    return true;
}

// Input that the display has ready; true when it brought something.
bool TakeDisplayEvents()
{
    std::size_t before = MessageQueue.posted.size();
    bool quitBefore = MessageQueue.quitPosted;
    TheDisplayBackend().WaitForEvents(GetTickCount());
    return MessageQueue.posted.size() != before || MessageQueue.quitPosted != quitBefore;
}

std::optional<DWORD> Earliest(std::optional<DWORD> a, std::optional<DWORD> b)
{
    if (!a || !b)
        return a ? a : b;
    DWORD now = GetTickCount();
    return static_cast<std::int32_t>(*a - now) <= static_cast<std::int32_t>(*b - now) ? a : b;
}

void ReportStall()
{
    std::fputs("nimbrel: nothing left to wait for on the virtual clock (no timer, no scheduled "
               "action); ending the message loop\n",
               stderr);
    PostQuitMessage(stalledLoopExitCode);
}

void WaitForSomething(HWND filter, UINT first, UINT last)
{
    std::optional<DWORD> next = Earliest(NextTimerDue(filter, first, last), NextScheduledTick());
    if (!ClockIsVirtual()) {
        TheDisplayBackend().WaitForEvents(next);
        return;
    }
    if (!next) {
        ReportStall();
        return;
    }
    WaitForTick(*next);
}

bool FetchMessage(MSG* out, HWND filter, UINT first, UINT last, bool remove, bool mayWait)
{
    for (;;) {
        if (TakePosted(out, filter, first, last, remove) || TakeQuit(out, remove))
            return true;
        PresentChangedSurfaces();
        if (TakeDisplayEvents())
            continue;
        if (TakePaint(out, filter, first, last) || TakeDueTimer(filter, first, last, remove, out))
            return true;
        if (RunDueScheduledAction())
            continue;
        if (!mayWait)
            return false;
        WaitForSomething(filter, first, last);
    }
}

} // namespace

BOOL GetMessage(MSG* message, HWND window, UINT first, UINT last)
{
    MSG taken{};
    FetchMessage(&taken, window, first, last, true, true);
    if (message != nullptr)
        *message = taken;
    return taken.message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessage(MSG* message, HWND window, UINT first, UINT last, UINT remove)
{
    MSG taken{};
    if (!FetchMessage(&taken, window, first, last, (remove & PM_REMOVE) != 0, false))
        return FALSE;
    if (message != nullptr)
        *message = taken;
    return TRUE;
}

// Characters come from the input source as events of their own (InputChar),
// right after their key-down, so there is nothing to translate here.
BOOL TranslateMessage(const MSG* /*message*/)
{
    return FALSE;
}

LRESULT DispatchMessage(const MSG* message)
{
    if (message == nullptr)
        return 0;
    if (message->message == WM_TIMER && message->lParam != 0 && CallTimerCallback(*message))
        return 0;
    LRESULT result = SendMessage(message->hwnd, message->message, message->wParam, message->lParam);
    if (message->message == WM_PAINT)
        ValidateIfStillInvalid(message->hwnd);
    return result;
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (window != 0 && WindowOf(window) == nullptr)
        return FALSE;
    Push(MakeMessage(window, message, wParam, lParam), false);
    return TRUE;
}

void PostInputMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (WindowOf(window) != nullptr)
        Push(MakeMessage(window, message, wParam, lParam), true);
}

void PostMouseInputMessage(UINT message, WPARAM keyFlags)
{
    Push(MakeMessage(0, message, keyFlags, 0), true);
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* record = WindowOf(window);
    if (record == nullptr)
        return 0;
    return CallWindowProc(record->procedure, window, message, wParam, lParam);
}

void PostQuitMessage(std::int16_t exitCode)
{
    MessageQueue.quitPosted = true;
    MessageQueue.quitCode = exitCode;
}

UINT RegisterWindowMessage(const char* name)
{
    if (ShouldFail(Failure::RegisterWindowMessage))
        return 0;
    if (name == nullptr || IsIntResource(name) || name[0] == '\0')
        return 0;
    std::vector<std::string>& names = MessageQueue.registeredNames;
    auto found = std::find_if(names.begin(), names.end(), [name](const std::string& known) {
        return lstrcmpi(known.c_str(), name) == 0;
    });
    std::size_t index = static_cast<std::size_t>(found - names.begin());
    if (firstRegisteredMessage + index > 0xFFFF)
        return 0;
    if (found == names.end())
        names.emplace_back(name);
    return static_cast<UINT>(firstRegisteredMessage + index);
}

void RemovePostedMessagesFor(HWND window)
{
    std::erase_if(MessageQueue.posted,
                  [window](const QueuedMessage& queued) { return queued.message.hwnd == window; });
}

void ResetMessageQueue()
{
    MessageQueue = MessageQueueRecord{};
}
