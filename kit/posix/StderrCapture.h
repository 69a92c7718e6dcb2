#pragma once
// Diverts the process's stderr into a pipe for a while. Libraries print their own
// complaints while SDL probes its video drivers (libwayland's about XDG_RUNTIME_DIR
// where no Wayland session runs, for one) and while libpng reads a broken file; a
// failed start or load owes the user one line with the reason, so what they print goes
// to the log instead. The pipe does not block its writers: once it is full, what more
// they print is dropped, so a library that prints without end neither stops nor fills
// memory or a disc. Of what the pipe holds, the first kKeptBytes are kept.

#include <cstddef>
#include <string>

class StderrCapture
{
public:
    static constexpr std::size_t kKeptBytes = 4096;

    // Starts diverting; diverts nothing when no pipe can be made.
    StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;
    ~StderrCapture();

    // Puts stderr back and returns what was written meanwhile, without trailing line
    // breaks; beyond kKeptBytes, a note that more came.
    std::string Finish();

private:
    int saved = -1;
    int readEnd = -1;
};
