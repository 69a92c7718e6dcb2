#include "kit/posix/EndWatch.h"

#include "kit/KitLog.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace
{
// Set before the handlers are installed, read by them.
int wakeRead = -1;
int wakeWrite = -1;
pid_t owningProcess = 0;
struct sigaction previousInterrupt = {};
struct sigaction previousTerminate = {};
volatile std::sig_atomic_t first = 0;

const char* NameOf(int number)
{
    switch (number)
    {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    case SIGQUIT: return "SIGQUIT";
    default: return nullptr;
    }
}

// What the handler in place before did with the signal, done now.
void HandOn(const struct sigaction& previous, int number, siginfo_t* info, void* context)
{
    if (previous.sa_handler == SIG_IGN)
        return;
    if (previous.sa_handler == SIG_DFL)
    {
        signal(number, SIG_DFL);
        raise(number);
        return;
    }
    if (previous.sa_flags & SA_SIGINFO)
        previous.sa_sigaction(number, info, context);
    else
        previous.sa_handler(number);
}

// Only async-signal-safe calls.
void OnSignal(int number, siginfo_t* info, void* context)
{
    // A child forked from the process (SDL's message box) inherits the handler: it
    // ends as the signal would end it.
    if (getpid() != owningProcess)
    {
        signal(number, SIG_DFL);
        raise(number);
        return;
    }
    const int savedError = errno;
    if (first == 0)
        first = number;
    const char wake = 1;
    const ssize_t written = write(wakeWrite, &wake, 1);
    (void)written;
    errno = savedError;
    if (number == SIGHUP || number == SIGQUIT)
    {
        // As SIGTERM, to whichever handler SIGTERM has now (a modal box's own, say).
        raise(SIGTERM);
        return;
    }
    HandOn(number == SIGINT ? previousInterrupt : previousTerminate, number, info, context);
}

void Watch()
{
    char wake = 0;
    while (read(wakeRead, &wake, 1) < 0 && errno == EINTR)
    {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(EndWatch::kGraceMs));
    // A run that wrote its summary ends by itself; its exit (a leak check's, say) is
    // left alone.
    if (KitLog::Closed())
        return;
    // The run has not ended by now: the summary, and the end.
    const std::string name = EndWatch::Received() ? EndWatch::Received() : "a signal";
    KitLog::CloseWithin(name + " came, and " + std::to_string(EndWatch::kGraceMs) +
                            " ms later the run had not ended (the display may not be answering): "
                            "ending it without waiting",
                        "run ended by " + name + " without waiting for the display",
                        std::chrono::milliseconds(500));
    _exit(0);
}

void Catch(int number, struct sigaction* previous)
{
    struct sigaction action = {};
    action.sa_sigaction = OnSignal;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    struct sigaction before = {};
    sigaction(number, nullptr, &before);
    if (before.sa_handler == SIG_IGN && (number == SIGHUP || number == SIGQUIT))
        return;
    sigaction(number, &action, previous ? previous : &before);
}
}

void EndWatch::Install()
{
    if (owningProcess != 0)
        return;
    int ends[2];
    if (pipe(ends) != 0)
    {
        KitLog::Info("cannot make the pipe for the watch on the run's end: SIGHUP and SIGQUIT "
                     "end the run as they would any program");
        return;
    }
    fcntl(ends[0], F_SETFD, FD_CLOEXEC);
    fcntl(ends[1], F_SETFD, FD_CLOEXEC);
    // A signal that comes when the pipe is full has already woken the watch.
    fcntl(ends[1], F_SETFL, O_NONBLOCK);
    wakeRead = ends[0];
    wakeWrite = ends[1];
    owningProcess = getpid();
    // The watch takes no signal, so that each comes to a thread of the run.
    sigset_t all;
    sigset_t kept;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &kept);
    try
    {
        std::thread(Watch).detach();
    }
    catch (const std::system_error&)
    {
        pthread_sigmask(SIG_SETMASK, &kept, nullptr);
        KitLog::Info("cannot start the watch on the run's end: a run that cannot end by "
                     "itself after a signal is not ended");
        return;
    }
    pthread_sigmask(SIG_SETMASK, &kept, nullptr);
    Catch(SIGINT, &previousInterrupt);
    Catch(SIGTERM, &previousTerminate);
    Catch(SIGHUP, nullptr);
    Catch(SIGQUIT, nullptr);
}

const char* EndWatch::Received()
{
    return NameOf(first);
}
