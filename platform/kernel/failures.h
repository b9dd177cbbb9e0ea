// The test-only switch board that makes the layer's calls fail on purpose.
#pragma once

enum class Failure {
    GlobalAlloc,
    LocalAlloc,
    MakeProcInstance,
    RegisterClass,
    CreateWindowEx,
    WindowMemory, // a new window's record or surface finds no memory
    RegisterWindowMessage,
    SetTimer,
    DialogBox,
    PaletteDevice, // the screen reports no RC_PALETTE
    ProfileRead,   // reading a profile file that exists gives an I/O error
    ProfileWrite,  // writing a profile file's replacement finds the disk full
    Count
};

// The call fails `times` times (-1: always) after `skip` further successes.
void InjectFailure(Failure call, int skip = 0, int times = 1);
void ClearFailures();

// Called by the layer at each call that can fail: true when this one must.
bool ShouldFail(Failure call);
// True while a switch without a count (times -1, skip 0) is set; for
// conditions that are states rather than calls, such as PaletteDevice.
bool FailureActive(Failure call);
