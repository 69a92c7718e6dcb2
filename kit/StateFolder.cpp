#include "kit/StateFolder.h"

#include "kit/KitCore.h"
#include "kit/KitLog.h"
#include "kit/Utf8File.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace
{
bool Absolute(const char* value)
{
    return value && Utf8File::IsAbsolute(value);
}
}

std::string StateFolder::FromXdg(const char* xdgStateHome, const char* home)
{
    // A relative value is not a place the user named: the freedesktop rules ignore it.
    if (Absolute(xdgStateHome))
        return Utf8File::Join(xdgStateHome, GetKitProgram().name);
    if (Absolute(home))
        return Utf8File::Join(Utf8File::Join(Utf8File::Join(home, ".local"), "state"),
                              GetKitProgram().name);
    return {};
}

std::string StateFolder::FromLocalAppData(const std::string& localAppData)
{
    if (!Utf8File::IsAbsolute(localAppData))
        return {};
    return Utf8File::Join(localAppData, GetKitProgram().title);
}

std::string StateFolder::ForThisUser()
{
#ifdef _WIN32
    // The wide variable, so that a user name outside the ANSI code page survives.
    const wchar_t* localAppData = _wgetenv(L"LOCALAPPDATA");
    return FromLocalAppData(localAppData ? Utf8File::FromWide(localAppData) : std::string());
#else
    return FromXdg(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
#endif
}

bool StateFolder::Make(const std::string& folder, std::string& why)
{
    std::string failed;
    const int error = Utf8File::MakeFolders(folder, &failed);
    if (error == 0)
        return true;
    const std::string named = KitLog::Cut(failed);
    if (error == ENOTDIR)
        why = "the file " + named + " stands where a folder must be";
    else if (error == EACCES || error == EPERM || error == EROFS)
    {
        // The folder above the one that could not be made is the one that refused.
        std::size_t cut = failed.size();
        while (cut > 0 && failed[cut - 1] != Utf8File::kSeparator && failed[cut - 1] != '/')
            --cut;
        const std::string above = cut > 1 ? failed.substr(0, cut - 1) : failed.substr(0, cut);
        why = KitLog::Cut(above) + " does not let this user make folders in it: " +
              std::strerror(error);
    }
    else if (failed == folder || failed.empty())
        why = std::strerror(error);
    else
        why = "making " + named + ": " + std::strerror(error);
    return false;
}
