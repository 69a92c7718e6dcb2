#include "kit/posix/ModalSignals.h"

#if defined(__linux__)
#include <fcntl.h>
#include <unistd.h>

namespace
{
// Set by the constructor before the handler is installed, read by the handler.
volatile std::sig_atomic_t received = 0;
pid_t owningProcess = 0;
pid_t owningThread = 0;

// Only async-signal-safe calls: open, read, close and kill on the thread's list of
// children, which the kernel keeps in /proc (a kernel without the list ends no box;
// the run then ends once the user has dismissed it).
void EndChildren()
{
    char path[64] = "/proc/self/task/";
    std::size_t at = 16;
    char digits[16];
    std::size_t count = 0;
    for (pid_t rest = owningThread; rest > 0 && count < sizeof digits; rest /= 10)
        digits[count++] = static_cast<char>('0' + rest % 10);
    while (count > 0)
        path[at++] = digits[--count];
    for (const char* tail = "/children"; *tail; ++tail)
        path[at++] = *tail;
    path[at] = '\0';
    const int file = open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return;
    char list[256];
    const ssize_t got = read(file, list, sizeof list - 1);
    close(file);
    pid_t child = 0;
    for (ssize_t i = 0; i < got; ++i)
    {
        if (list[i] >= '0' && list[i] <= '9')
        {
            child = child * 10 + (list[i] - '0');
            continue;
        }
        if (child > 0)
            kill(child, SIGKILL);
        child = 0;
    }
    if (child > 0)
        kill(child, SIGKILL);
}

void OnSignal(int number)
{
    // The box's own process inherits the handler: it just goes.
    if (getpid() != owningProcess)
        _exit(0);
    received = number;
    EndChildren();
}
}

ModalSignals::ModalSignals()
{
    received = 0;
    owningProcess = getpid();
    owningThread = gettid();
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &savedInterrupt);
    sigaction(SIGTERM, &action, &savedTerminate);
}

ModalSignals::~ModalSignals()
{
    sigaction(SIGINT, &savedInterrupt, nullptr);
    sigaction(SIGTERM, &savedTerminate, nullptr);
}

int ModalSignals::Received() const
{
    return received;
}
#else
ModalSignals::ModalSignals() = default;

ModalSignals::~ModalSignals() = default;

int ModalSignals::Received() const
{
    return 0;
}
#endif
