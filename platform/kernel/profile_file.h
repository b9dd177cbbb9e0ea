// The files under the profile functions: reads that never block and stay
// within the size limit, the writers' lock, and replacement of a file at once,
// through the symbolic links that lead to it.
#pragma once

#include "platform/kernel/profile.h"

#include <string>

// The largest profile file that is read: far more than any real one needs.
constexpr long profileSizeLimit = 1L << 20;

// The system's own folder for the user's settings of this program, where
// NIMBREL_HOME does not choose one; empty when there is none.
std::string DefaultProfileDirectory();

// The folder NIMBREL_HOME names, as the system holds it (Windows in UTF-16,
// so that any path works), in UTF-8; empty when it is unset or empty.
std::string ProfileHomeFromEnvironment();

enum class ProfileRead { Read, Missing, Failed };

// Records the failure; returns false.
bool FailWith(ProfileFailure& failure, int error, const std::string& path,
              const std::string& reason = "");

// Only a regular file of at most profileSizeLimit bytes is read.
ProfileRead ReadProfileFile(const std::string& path, std::string& text, ProfileFailure& failure);

// Makes the directory and any missing parents, each new one private.
bool MakeProfileDirectory(const std::string& directory, ProfileFailure& failure);

// Writers of one file take turns on a lock file beside it, held from their
// read to their rename so that no write is built on a stale copy. The lock
// descriptor, or -1 when it cannot be had within a few seconds.
int LockProfile(const std::string& directory, const char* file, ProfileFailure& failure);
void UnlockProfile(int lock);

// A reader sees the old file or the new one, never a part of either. A
// symbolic link is kept: the file it leads to is replaced, in its own folder.
bool ReplaceProfileFile(const std::string& path, const std::string& text, ProfileFailure& failure);
