/*
 * Takes UTF-8 path names to the system's file calls, with one set of bodies for Windows and
 * another for POSIX. On Windows a name passes through ToWide first, and one that does not convert
 * never reaches the system. Both branches also define the helpers MakeOneFolder and IsSeparator,
 * on which the shared Join and MakeFolders at the end rely. Failures travel as errno values,
 * returned directly or, from Open, left in errno.
 */
#include "kit/Utf8File.h"

#include <cerrno>
#include <sys/stat.h>

#if defined(_WIN32)
#include <direct.h>
#include <windows.h>
#else
#include <sys/types.h>
#endif

#if defined(_WIN32)
bool Utf8File::ToWide(std::string_view utf8, std::wstring* wide)
{
    wide->clear();
    // MultiByteToWideChar treats a length of zero as an error, so empty text is answered here as
    // valid.
    if (utf8.empty())
        return true;
    const int bytes = static_cast<int>(utf8.size());
    // The first call only counts the UTF-16 units, the second fills them in. MB_ERR_INVALID_CHARS
    // makes malformed bytes fail instead of being replaced, which could name another file.
    const int units =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), bytes, nullptr, 0);
    if (units <= 0)
        return false;
    wide->resize(static_cast<std::size_t>(units));
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), bytes, wide->data(),
                               units) == units;
}

std::string Utf8File::FromWide(std::wstring_view wide)
{
    std::string utf8;
    if (wide.empty())
        return utf8;
    const int units = static_cast<int>(wide.size());
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, nullptr, 0, nullptr,
                                          nullptr);
    if (bytes <= 0)
        return utf8;
    // The length was passed explicitly, so the count holds no terminating zero and the string ends
    // with its last letter.
    utf8.resize(static_cast<std::size_t>(bytes));
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, utf8.data(), bytes, nullptr, nullptr);
    return utf8;
}

int Utf8File::Stat(const std::string& path, Status* status)
{
    std::wstring wide;
    if (!ToWide(path, &wide))
        return EILSEQ;
    struct _stat64 info;
    if (_wstat64(wide.c_str(), &info) != 0)
        return errno;
    status->regular = (info.st_mode & _S_IFMT) == _S_IFREG;
    status->folder = (info.st_mode & _S_IFMT) == _S_IFDIR;
    status->size = info.st_size;
    return 0;
}

std::FILE* Utf8File::Open(const std::string& path, const char* mode)
{
    std::wstring wide;
    std::wstring wideMode;
    if (!ToWide(path, &wide) || !ToWide(mode, &wideMode))
    {
        // ToWide sets no errno of its own, and callers read errno after a null result.
        errno = EILSEQ;
        return nullptr;
    }
    return _wfopen(wide.c_str(), wideMode.c_str());
}

namespace
{
int MakeOneFolder(const std::string& path)
{
    std::wstring wide;
    if (!Utf8File::ToWide(path, &wide))
        return EILSEQ;
    return _wmkdir(wide.c_str()) == 0 ? 0 : errno;
}

bool IsSeparator(char letter)
{
    return letter == '\\' || letter == '/';
}
}

bool Utf8File::IsLink(const std::string& path)
{
    std::wstring wide;
    if (!ToWide(path, &wide))
        return false;
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool Utf8File::IsAbsolute(const std::string& path)
{
    const bool drive = path.size() >= 2 && path[1] == ':';
    return drive || (!path.empty() && IsSeparator(path[0]));
}
#else
int Utf8File::Stat(const std::string& path, Status* status)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return errno;
    status->regular = S_ISREG(info.st_mode);
    status->folder = S_ISDIR(info.st_mode);
    status->size = static_cast<std::int64_t>(info.st_size);
    return 0;
}

std::FILE* Utf8File::Open(const std::string& path, const char* mode)
{
    return std::fopen(path.c_str(), mode);
}

namespace
{
int MakeOneFolder(const std::string& path)
{
    // The process's umask takes its bits away from 0777.
    return mkdir(path.c_str(), 0777) == 0 ? 0 : errno;
}

bool IsSeparator(char letter)
{
    return letter == '/';
}
}

bool Utf8File::IsLink(const std::string& path)
{
    struct stat info;
    // lstat looks at the link itself, where stat would follow it to its target. A path that cannot
    // be read counts as no link.
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool Utf8File::IsAbsolute(const std::string& path)
{
    return !path.empty() && path[0] == '/';
}
#endif

std::string Utf8File::Join(const std::string& folder, const std::string& name)
{
    // An empty folder gives the name alone, since a separator before it would turn a relative name
    // into one from the root.
    if (folder.empty() || IsSeparator(folder.back()))
        return folder + name;
    return folder + kSeparator + name;
}

int Utf8File::MakeFolders(const std::string& path, std::string* failed)
{
    // Each folder from the top down; one that is there already is passed over.
    for (std::size_t end = 1; end <= path.size(); ++end)
    {
        // Stops only at a separator or at the end: "a/b" is handled as "a" (end 1), then "a/b"
        // (end 3). For "/a" the root is not tried by itself. An empty path never enters the loop
        // and gives 0.
        if (end < path.size() && !IsSeparator(path[end]))
            continue;
        const std::string folder = path.substr(0, end);
        Status status{};
        if (Stat(folder, &status) == 0)
        {
            if (status.folder)
                continue;
            if (failed)
                *failed = folder;
            return ENOTDIR;
        }
        // Another process may make the folder between the Stat and this call, so EEXIST does not
        // end the walk.
        const int error = MakeOneFolder(folder);
        if (error != 0 && error != EEXIST)
        {
            if (failed)
                *failed = folder;
            return error;
        }
    }
    return 0;
}
