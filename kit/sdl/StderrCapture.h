#pragma once
// Diverts the process's stderr into a pipe for a while. Libraries print their own
// complaints while SDL probes its video drivers (libwayland's about XDG_RUNTIME_DIR
// where no Wayland session runs, for one) and while libpng reads a broken file; a
// failed start or load owes the user one line with the reason, so what they print goes
// to the log instead. A thread drains the pipe as it fills and keeps only the first
// kKeptBytes, so a library that prints without end neither blocks nor fills memory
// or a disc.

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>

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
    // breaks; beyond kKeptBytes, a note of how many more bytes came.
    std::string Finish();

private:
    void Drain();

    int saved = -1;
    int readEnd = -1;
    std::atomic<bool> finishing{false};
    std::string kept;
    std::size_t dropped = 0;
    std::thread reader;
};
