#pragma once
// The kit's log file made new at every start, never through a link: a name in the
// state folder may be a symbolic link that someone left there (to another file, or to
// a place that does not exist), and a plain open for writing would overwrite that
// other file, or make the file the link names.
//
// On POSIX systems the folder is opened without following a link, the new file is
// made beside the log's name (O_CREAT | O_EXCL | O_NOFOLLOW, mode 0644 less the umask)
// and, once its first lines are written, renamed onto that name: a link there is
// replaced itself, its target left as it was. On Windows the folder and the file are
// opened without following a reparse point (FILE_FLAG_OPEN_REPARSE_POINT), and either
// one that is a reparse point is refused.

#include <cstdio>
#include <functional>
#include <string>

class LogFile
{
public:
    // Makes the file for path (a UTF-8 path), hands it to begin to write its first lines
    // (false: they could not be written, errno says why), and puts it in path's place.
    // Returns the open file, written through without a buffer of its own; null, with why
    // set to the reason in words, when any step fails, in which case nothing is left
    // behind. note tells what the file replaced where that is worth a word in the log
    // (a symbolic link), empty otherwise.
    static std::FILE* Create(const std::string& path,
                             const std::function<bool(std::FILE*)>& begin, std::string* why,
                             std::string* note);

    // Cuts file back to length bytes, so that an entry written only in part is gone.
    static void CutBack(std::FILE* file, long length);
};
