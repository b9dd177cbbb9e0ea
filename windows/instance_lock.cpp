// The saver's single-instance lock on Windows: a named mutex of the session
// that a running saver holds for its whole life; the system lets it go when
// the process ends, however it ends.
#include "app/instance_lock.h"

#include <windows.h>

namespace {

constexpr const char* mutexName = "Local\\NimbrelSaver";

} // namespace

std::string InstanceLockPath()
{
    return mutexName;
}

InstanceLock TakeInstanceLock()
{
    HANDLE mutex = CreateMutexA(nullptr, FALSE, mutexName);
    if (mutex == nullptr)
        return InstanceLock::Unavailable;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return InstanceLock::HeldElsewhere;
    }
    return InstanceLock::Taken; // kept open until the process ends
}
