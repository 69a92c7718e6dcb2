#include "kit/StateFolder.h"

#include <cstdlib>
#include <system_error>

namespace
{
bool IsAbsolute(const char* value)
{
    return value && value[0] != '\0' && std::filesystem::path(value).is_absolute();
}
}

std::filesystem::path StateFolder::FromXdg(const char* xdgStateHome, const char* home)
{
    // A relative value is not a place the user named: the freedesktop rules ignore it.
    if (IsAbsolute(xdgStateHome))
        return std::filesystem::path(xdgStateHome) / "flock";
    if (IsAbsolute(home))
        return std::filesystem::path(home) / ".local" / "state" / "flock";
    return {};
}

std::filesystem::path StateFolder::FromLocalAppData(const std::filesystem::path& localAppData)
{
    if (localAppData.empty() || !localAppData.is_absolute())
        return {};
    return localAppData / "Flock";
}

std::filesystem::path StateFolder::ForThisUser()
{
#ifdef _WIN32
    // The wide variable, so that a user name outside the ANSI code page survives.
    const wchar_t* localAppData = _wgetenv(L"LOCALAPPDATA");
    return FromLocalAppData(localAppData ? std::filesystem::path(localAppData)
                                         : std::filesystem::path());
#else
    return FromXdg(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
#endif
}

bool StateFolder::Make(const std::filesystem::path& folder, std::string& why)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
    {
        why = error.message();
        return false;
    }
    if (!std::filesystem::is_directory(folder, error))
    {
        why = "it is not a folder";
        return false;
    }
    return true;
}
