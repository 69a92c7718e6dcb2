#include "kit/ImageLocator.h"

#include <cerrno>
#include <sys/stat.h>

#if defined(_WIN32)
#include <iterator>
#include <windows.h>
#elif defined(__linux__)
#include <unistd.h>
#endif

namespace
{
// True when something is at path, or when it cannot be told for another reason than
// its absence (a folder on the way that may not be searched): the loader then says why.
bool Present(const std::string& path)
{
    struct stat info;
    if (stat(path.c_str(), &info) == 0)
        return true;
    return errno != ENOENT && errno != ENOTDIR;
}
}

bool ImageLocator::IsAbsolute(const std::string& name)
{
#if defined(_WIN32)
    if (name.size() >= 2 && name[1] == ':')
        return true;
    if (!name.empty() && name[0] == '\\')
        return true;
#endif
    return !name.empty() && name[0] == '/';
}

std::string ImageLocator::ExecutableFolder()
{
    std::string path;
#if defined(_WIN32)
    // The module path in UTF-16, handed on in the ANSI code page that the narrow file
    // functions of the C runtime expect.
    wchar_t wide[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(nullptr, wide, static_cast<DWORD>(std::size(wide)));
    if (length == 0 || length >= std::size(wide))
        return path;
    const int bytes = WideCharToMultiByte(CP_ACP, 0, wide, static_cast<int>(length), nullptr, 0,
                                          nullptr, nullptr);
    if (bytes <= 0)
        return path;
    path.resize(static_cast<std::size_t>(bytes));
    WideCharToMultiByte(CP_ACP, 0, wide, static_cast<int>(length), path.data(), bytes, nullptr,
                        nullptr);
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
    if (IsAbsolute(name))
        return candidates;
    const std::string folder = ExecutableFolder();
    if (folder.empty())
        return candidates;
    const std::string base = folder.back() == '/' ? folder : folder + "/";
    candidates.push_back(base + name);
    candidates.push_back(base + kDataFolder + "/" + name);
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
