#pragma once
// Diverts the process's stderr into a temporary file for a while. Libraries print
// their own complaints while SDL probes its video drivers (libwayland's about
// XDG_RUNTIME_DIR where no Wayland session runs, for one); a failed start owes the
// user one line with the reason, so what they print goes to the log instead.

#include <cstdio>
#include <string>

class StderrCapture
{
public:
    // Starts diverting; diverts nothing when no temporary file can be made.
    StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;
    ~StderrCapture();

    // Puts stderr back and returns what was written meanwhile, without trailing
    // line breaks.
    std::string Finish();

private:
    std::FILE* capture = nullptr;
    int saved = -1;
};
