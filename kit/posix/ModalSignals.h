#pragma once
// SIGINT and SIGTERM while a modal box waits for the user. SDL turns both into a quit
// event, which nobody reads while the box is up; on X11 it shows the box from a forked
// child and waits for that child, whatever signal comes. While an object of this class
// lives, either signal ends the box's process at once (the children of the thread that
// made the object), so that the box returns and the kit can end the run.

#include <csignal>

class ModalSignals
{
public:
    // Catches SIGINT and SIGTERM in place of the handlers installed before.
    ModalSignals();
    ModalSignals(const ModalSignals&) = delete;
    ModalSignals& operator=(const ModalSignals&) = delete;
    // Puts the handlers from before back.
    ~ModalSignals();

    // The signal that came while the object lived, 0 if none.
    int Received() const;

private:
#if defined(__linux__)
    struct sigaction savedInterrupt = {};
    struct sigaction savedTerminate = {};
#endif
};
