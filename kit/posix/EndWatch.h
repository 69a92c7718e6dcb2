#pragma once
// Every signal that ends a run ends it cleanly, and nothing the run waits on can hold
// that end. SDL turns SIGINT and SIGTERM into its quit event, which ends the run at
// the next round of events; SIGHUP (the terminal closed) and SIGQUIT (Ctrl+\) would
// kill the process, with no summary in the log. Once installed, these two are handed
// on as SIGTERM, and each of the four wakes a watch thread: should the run not have
// ended kGraceMs after the signal (the X server stopped answering, and the loop waits
// on it for ever), the watch writes the log's summary and ends the process with
// status 0. A signal that was ignored when the process started (nohup) stays ignored.

class EndWatch
{
public:
    static constexpr int kGraceMs = 2000;

    // Installs the handlers ahead of those in place (SDL's, so after SDL_Init) and
    // starts the watch; once per process.
    static void Install();
    // The name of the first ending signal that came ("SIGHUP"), null while none has.
    static const char* Received();
};
