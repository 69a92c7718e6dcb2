#include "kit/posix/StandardDescriptors.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

void StandardDescriptors::OpenClosed()
{
    for (int descriptor = 0; descriptor <= 2; ++descriptor)
    {
        if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF)
            continue;
        // open takes the lowest free number, which is this one: the lower ones are open.
        const int opened = open("/dev/null", O_RDWR);
        if (opened >= 0 && opened != descriptor)
        {
            dup2(opened, descriptor);
            close(opened);
        }
    }
}
