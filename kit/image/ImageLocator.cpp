#include "kit/image/ImageLocator.h"

#include "kit/Utf8File.h"

#include <algorithm>
#include <cerrno>

#if defined(_WIN32)
#include <windows.h>
#elif defined(__linux__)
#include <unistd.h>
#endif

namespace
{
#if defined(_WIN32)
// The longest path Windows' wide calls accept, in UTF-16 units.
constexpr std::size_t kLongestWindowsPath = 32768;
#endif

// True when something is at path, or when it cannot be told for another reason than
// its absence (a folder on the way that may not be searched): the loader then says why.
bool Present(const std::string& path)
{
    Utf8File::Status status{};
    const int error = Utf8File::Stat(path, &status);
    return error != ENOENT && error != ENOTDIR;
}
}

std::string ImageLocator::ExecutableFolder()
{
    std::string path;
#if defined(_WIN32)
    // The module path in UTF-16, whatever its length, carried on in UTF-8.
    std::wstring wide(MAX_PATH, L'\0');
    for (;;)
    {
        const DWORD capacity = static_cast<DWORD>(wide.size());
        const DWORD length = GetModuleFileNameW(nullptr, wide.data(), capacity);
        if (length == 0)
            return path;
        if (length < capacity)
        {
            wide.resize(length);
            break;
        }
        if (wide.size() >= kLongestWindowsPath)
            return path;
        wide.resize(wide.size() * 2);
    }
    path = Utf8File::FromWide(wide);
    const std::size_t slash = path.find_last_of("\\/");
#elif defined(__linux__)
    char buffer[4096];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer)
        return path;
    path.assign(buffer, static_cast<std::size_t>(length));
    const std::size_t slash = path.find_last_of('/');
#else
    const std::size_t slash = std::string::npos;
#endif
    if (slash == std::string::npos)
    {
        path.clear();
        return path;
    }
    // The root folder keeps its separator.
    path.resize(slash == 0 ? 1 : slash);
    return path;
}

std::vector<std::string> ImageLocator::Candidates(const char* fileName)
{
    const std::string name(fileName);
    std::vector<std::string> candidates{name};
    // A name from the root or a drive is not looked up elsewhere.
    if (Utf8File::IsAbsolute(name))
        return candidates;
    const std::string folder = ExecutableFolder();
    if (folder.empty())
        return candidates;
    // Printed paths keep the platform's one separator, also within the name.
    std::string nativeName = name;
    std::replace(nativeName.begin(), nativeName.end(), '/', Utf8File::kSeparator);
    std::string dataFolder = kDataFolder;
    std::replace(dataFolder.begin(), dataFolder.end(), '/', Utf8File::kSeparator);
    candidates.push_back(Utf8File::Join(folder, nativeName));
    candidates.push_back(Utf8File::Join(Utf8File::Join(folder, dataFolder), nativeName));
    return candidates;
}

std::string ImageLocator::Find(const char* fileName, std::string* searched)
{
    const std::vector<std::string> candidates = Candidates(fileName);
    for (const std::string& candidate : candidates)
    {
        if (Present(candidate))
            return candidate;
    }
    if (candidates.size() > 1)
    {
        const std::string name(fileName);
        *searched = "the working folder";
        for (std::size_t i = 1; i < candidates.size(); ++i)
            *searched += ", " + candidates[i].substr(0, candidates[i].size() - name.size() - 1);
    }
    return std::string();
}
