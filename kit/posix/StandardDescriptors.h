#pragma once
// A process started with its standard descriptors closed (2>&- from a shell, a
// service manager's bare start) hands their numbers to the first files it opens: the
// kit's log would then be descriptor 2, and every line meant for stderr would land
// inside it. At the entry, before anything opens a file, each of 0, 1 and 2 that is
// closed is opened onto /dev/null, so that they stay what they are meant to be.

class StandardDescriptors
{
public:
    // Opens each closed descriptor of 0, 1 and 2 onto /dev/null (read and write).
    static void OpenClosed();
};
