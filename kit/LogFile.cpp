/*
 * Opens the log as an unbuffered stream, with one implementation for Windows and one for POSIX
 * systems. In both, Split parts the path so that the folder can be checked apart from the file,
 * and a step that fails sets why and releases what the earlier steps opened. Windows opens the
 * file in place and empties it once it has passed the checks; POSIX fills a new file and renames
 * it. CutBack later works on the stream that Create returned.
 */
#include "kit/LogFile.h"

#include "kit/KitLog.h"
#include "kit/Utf8File.h"

#include <cerrno>
#include <cstring>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace
{
// The folder part of path and the name in it.
void Split(const std::string& path, std::string* folder, std::string* name)
{
#if defined(_WIN32)
    const std::size_t cut = path.find_last_of("\\/");
#else
    const std::size_t cut = path.find_last_of('/');
#endif
    // A bare "kit.log" belongs to the current folder, ".". A cut at 0, as in "/kit.log", keeps the
    // separator, so the folder is "/" and not an empty string.
    if (cut == std::string::npos)
    {
        *folder = ".";
        *name = path;
        return;
    }
    *folder = cut == 0 ? path.substr(0, 1) : path.substr(0, cut);
    *name = path.substr(cut + 1);
}
}

#if defined(_WIN32)
namespace
{
// The system's message loses its line end and full stop so that it can stand inside a log
// sentence. A code without a message gives, for example, "Windows error 5".
std::string WindowsReason(DWORD code)
{
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the function stores a pointer to its own buffer in text, hence the
    // cast; LocalFree must release it, after the copy is made.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string said = length > 0 ? Utf8File::FromWide(std::wstring_view(text, length)) : "";
    LocalFree(text);
    while (!said.empty() && (said.back() == '\n' || said.back() == '\r' || said.back() == ' ' ||
                             said.back() == '.'))
        said.pop_back();
    return said.empty() ? "Windows error " + std::to_string(code) : said;
}
}

std::FILE* LogFile::Create(const std::string& path, const std::function<bool(std::FILE*)>& begin,
                           std::string* why, std::string* note)
{
    // Stays empty here, since a link is refused and not replaced.
    note->clear();
    std::string folder;
    std::string name;
    Split(path, &folder, &name);
    std::wstring wideFolder;
    std::wstring widePath;
    if (!Utf8File::ToWide(folder, &wideFolder) || !Utf8File::ToWide(path, &widePath))
    {
        *why = "its name is not UTF-8";
        return nullptr;
    }
    // INVALID_FILE_ATTRIBUTES has every bit set, so it is ruled out before the reparse bit is
    // tested; a missing folder then fails in CreateFileW, which gives the true reason.
    const DWORD folderKind = GetFileAttributesW(wideFolder.c_str());
    if (folderKind != INVALID_FILE_ATTRIBUTES && (folderKind & FILE_ATTRIBUTE_REPARSE_POINT))
    {
        *why = "its folder " + KitLog::Cut(folder) + " is a link (a reparse point), which the kit "
               "does not follow";
        return nullptr;
    }
    // The link itself is opened, never what it names; then refused below.
    const HANDLE handle =
        CreateFileW(widePath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
    {
        *why = WindowsReason(GetLastError());
        return nullptr;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    // Asked of the open handle, not the path, so the answer is about the very file that will be
    // written.
    if (!GetFileInformationByHandle(handle, &information))
    {
        *why = WindowsReason(GetLastError());
        CloseHandle(handle);
        return nullptr;
    }
    if (information.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))
    {
        *why = information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY
                   ? "a folder stands there"
                   : "it is a link (a reparse point), which the kit does not follow";
        CloseHandle(handle);
        return nullptr;
    }
    // OPEN_ALWAYS kept any old contents until the checks passed; the handle still stands at 0, so
    // this empties the file.
    if (!SetEndOfFile(handle))
    {
        *why = WindowsReason(GetLastError());
        CloseHandle(handle);
        return nullptr;
    }
    // On success the descriptor owns the handle, and below the stream owns the descriptor: each
    // failure path closes only the outermost owner.
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_TEXT);
    if (descriptor < 0)
    {
        *why = std::strerror(errno);
        CloseHandle(handle);
        return nullptr;
    }
    std::FILE* file = _fdopen(descriptor, "w");
    if (!file)
    {
        *why = std::strerror(errno);
        _close(descriptor);
        return nullptr;
    }
    std::setvbuf(file, nullptr, _IONBF, 0);
    if (!begin(file))
    {
        *why = std::strerror(errno);
        // Closed first, because the handle does not share deletion and DeleteFileW would fail
        // while it is open.
        std::fclose(file);
        DeleteFileW(widePath.c_str());
        return nullptr;
    }
    return file;
}

void LogFile::CutBack(std::FILE* file, long length)
{
    if (_chsize_s(_fileno(file), length) == 0)
        std::fseek(file, length, SEEK_SET);
}
#else
namespace
{
// Closes the folder on every way out of Create; copying is barred so that no descriptor is closed
// twice.
struct Descriptor
{
    int value = -1;
    Descriptor() = default;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (value >= 0)
            close(value);
    }
};

// The new file's name beside the log's: hidden, and the process's own.
std::string NewName(const std::string& name, int attempt)
{
    // For "kit.log", process 4321 and attempt 0 this gives ".kit.log.4321.0.new".
    return "." + name + "." + std::to_string(getpid()) + "." + std::to_string(attempt) + ".new";
}
}

std::FILE* LogFile::Create(const std::string& path, const std::function<bool(std::FILE*)>& begin,
                           std::string* why, std::string* note)
{
    note->clear();
    std::string folderPath;
    std::string name;
    Split(path, &folderPath, &name);
    Descriptor folder;
    folder.value = open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder.value < 0)
    {
        // Kept before lstat can change errno. A link may be reported as ENOTDIR because of
        // O_DIRECTORY, so lstat settles which reason to give.
        const int error = errno;
        struct stat link;
        if (error == ELOOP || (lstat(folderPath.c_str(), &link) == 0 && S_ISLNK(link.st_mode)))
            *why = "its folder " + KitLog::Cut(folderPath) +
                   " is a symbolic link, which the kit does not follow";
        else
            *why = std::strerror(error);
        return nullptr;
    }
    std::string newName;
    int made = -1;
    // If the first name is taken, the leftover is removed and the second attempt uses another
    // name.
    for (int attempt = 0; attempt < 2 && made < 0; ++attempt)
    {
        newName = NewName(name, attempt);
        made = openat(folder.value, newName.c_str(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        // A file of that name left by a run of the same number that died: it goes.
        if (made < 0 && errno == EEXIST)
            unlinkat(folder.value, newName.c_str(), 0);
    }
    if (made < 0)
    {
        *why = std::strerror(errno);
        return nullptr;
    }
    std::FILE* file = fdopen(made, "w");
    if (!file)
    {
        *why = std::strerror(errno);
        close(made);
        unlinkat(folder.value, newName.c_str(), 0);
        return nullptr;
    }
    // Each entry goes to the file in one write, so that a failed one leaves no buffer
    // behind to be written later.
    std::setvbuf(file, nullptr, _IONBF, 0);
    // Takes the error as an argument because fclose and unlinkat may change errno.
    const auto giveUp = [&](int error) {
        *why = std::strerror(error);
        std::fclose(file);
        unlinkat(folder.value, newName.c_str(), 0);
        return nullptr;
    };
    // Runs before the rename, so a failure here leaves the previous log in place.
    if (!begin(file))
        return giveUp(errno);
    struct stat standing;
    const bool linked = fstatat(folder.value, name.c_str(), &standing, AT_SYMLINK_NOFOLLOW) == 0 &&
                        S_ISLNK(standing.st_mode);
    std::string target;
    if (linked)
    {
        char named[4096];
        // Read now because the rename removes the link. readlinkat adds no terminating null, so
        // length bounds the text; on failure the note just omits the target.
        const ssize_t length = readlinkat(folder.value, name.c_str(), named, sizeof named);
        if (length > 0)
            target.assign(named, static_cast<std::size_t>(length));
    }
    // rename replaces a link standing at name, never what it names.
    if (renameat(folder.value, newName.c_str(), folder.value, name.c_str()) != 0)
        return giveUp(errno);
    if (linked)
        *note = "replaced the symbolic link that stood in the log's place" +
                (target.empty() ? std::string() : " (to " + KitLog::Cut(target) + ")") +
                "; what it named is left as it was";
    return file;
}

void LogFile::CutBack(std::FILE* file, long length)
{
    // Without the seek, an entry cut from 130 bytes back to 100 would leave the stream at 130, and
    // the next write would leave 30 zero bytes before it.
    if (ftruncate(fileno(file), static_cast<off_t>(length)) == 0)
        std::fseek(file, length, SEEK_SET);
}
#endif
