#pragma once
// Where the kit finds an image the program names. A relative name is looked up in
// the working folder first, then in the folder of the executable, then in the data
// folder of an installed tree, ../share/flock from the executable's bin/; so a build
// run from elsewhere, an install under any prefix and an unpacked package all find
// their image. An absolute name is taken as it stands.

#include <string>
#include <vector>

class ImageLocator
{
public:
    // The places fileName is looked up, in order; each entry is a path to try.
    static std::vector<std::string> Candidates(const char* fileName);

    // The first candidate that exists (whatever kind of file it is, so that a broken
    // or unreadable file in the working folder is reported rather than passed over);
    // empty when none does, with searched set to the folders tried, for the user.
    static std::string Find(const char* fileName, std::string* searched);

    // The folder that holds the running executable, without a trailing separator;
    // empty where the platform cannot tell.
    static std::string ExecutableFolder();

    // The data folder relative to the executable's folder.
    static constexpr const char* kDataFolder = "../share/flock";
};
