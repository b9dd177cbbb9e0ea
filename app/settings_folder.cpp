/*
 * Replaces a relative NIMBREL_HOME in the process's own environment, so a later getenv sees the
 * absolute path.
 */
#include "app/settings_folder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

bool SettleSettingsFolder(std::string& error)
{
    const char* home = std::getenv("NIMBREL_HOME");
    if (home == nullptr || *home == '\0' || *home == '/')
        return true;
    std::error_code failure;
    std::filesystem::path absolute = std::filesystem::absolute(home, failure);
    if (failure) {
        error = "cannot make NIMBREL_HOME=" + std::string(home) + " absolute: " + failure.message();
        return false;
    }
    // Started in /srv, "./a/../b" becomes /srv/b, by text alone, without following symbolic links.
    setenv("NIMBREL_HOME", absolute.lexically_normal().c_str(), 1);
    return true;
}
