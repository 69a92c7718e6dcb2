#pragma once
// The per-user folder where a desktop core keeps the kit's log, as desktop programs keep
// theirs, never the folder the program was started in: $XDG_STATE_HOME/<name> on Linux and
// other freedesktop systems (~/.local/state/<name> when the variable is unset or not an
// absolute path), %LOCALAPPDATA%\<title> on Windows, by the program's record
// (KitProgram). Paths are UTF-8 (Utf8File).

#include <string>

class StateFolder
{
public:
    // The folder named by the environment's values (null when unset); empty when they
    // name none.
    static std::string FromXdg(const char* xdgStateHome, const char* home);
    static std::string FromLocalAppData(const std::string& localAppData);
    // This user's folder, from this process's environment; empty when it names none.
    static std::string ForThisUser();

    // Makes folder with the folders above it when missing; false, with the reason in
    // words in why, when it cannot be made or is not a folder. The reason names the
    // folder that refused (the one above the folder that could not be made, for a
    // permission) or the file that stands in the way.
    static bool Make(const std::string& folder, std::string& why);
};
