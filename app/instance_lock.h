// The single-instance lock: a lock file in the Windows directory that a
// running copy of the program holds for its whole life.
#pragma once

enum class InstanceLock {
    Taken,         // this process is the only copy
    HeldElsewhere, // another copy holds it
    Unavailable,   // the lock file cannot be made; nothing can be told
};

// Takes the lock for the life of the process. The system releases it when
// the process ends, however it ends.
InstanceLock TakeInstanceLock();
