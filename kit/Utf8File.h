#pragma once
// Files named by UTF-8 paths on every platform. Where the system's names are bytes
// (POSIX) the C runtime's calls take them as they are; on Windows its narrow calls
// would turn them into the ANSI code page and lose every letter outside it, so the
// name is carried in UTF-16 to the wide calls.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

class Utf8File
{
public:
    struct Status
    {
        bool regular;
        bool folder;
        std::int64_t size;
    };

    // The separator of the paths the kit makes and prints: one style per platform.
#if defined(_WIN32)
    static constexpr char kSeparator = '\\';
#else
    static constexpr char kSeparator = '/';
#endif

    // 0 with status filled in, or the errno value of the failure (EILSEQ for a name
    // that is not UTF-8, on Windows).
    static int Stat(const std::string& path, Status* status);
    // The C runtime's fopen for a UTF-8 name; null with errno set on failure.
    static std::FILE* Open(const std::string& path, const char* mode);
    // Makes the folder path and the folders above it that are missing: 0 once it is a
    // folder, or the errno value of the failure (ENOTDIR where a file stands in the way),
    // with failed (when given) set to the folder that could not be made or the file in
    // the way.
    static int MakeFolders(const std::string& path, std::string* failed = nullptr);
    // Whether path itself is a symbolic link (on Windows, a reparse point: a link or a
    // junction), whatever it names.
    static bool IsLink(const std::string& path);
    // Whether path names its place from the root or from a drive ("C:...", "\\..." on
    // Windows) rather than from the working folder: such a name is taken as it is.
    static bool IsAbsolute(const std::string& path);
    // folder, then name, with one separator between them.
    static std::string Join(const std::string& folder, const std::string& name);

#if defined(_WIN32)
    // UTF-8 to UTF-16; false for text that is not UTF-8.
    static bool ToWide(std::string_view utf8, std::wstring* wide);
    // UTF-16 to UTF-8, an unpaired surrogate as U+FFFD.
    static std::string FromWide(std::wstring_view wide);
#endif
};
