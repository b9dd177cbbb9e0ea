// The single-instance lock of the saver: a lock file in the Windows directory
// that a running saver holds for its whole life.
#pragma once

#include <string>

enum class InstanceLock {
    Taken,         // this process is the only saver
    HeldElsewhere, // another saver holds it
    Unavailable,   // the lock file cannot be made; nothing can be told
};

// The lock file's path.
std::string InstanceLockPath();

// Takes the lock for the life of the process. The system releases it when
// the process ends, however it ends.
InstanceLock TakeInstanceLock();
