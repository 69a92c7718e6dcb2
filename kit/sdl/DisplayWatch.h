#pragma once
// Ends the process cleanly when the connection to the X server is lost. Without
// it the run would hang or die inside Xlib with nothing in the kit's log.

class DisplayWatch
{
public:
    // Installs the handler for a lost display connection.
    static void Install();
};
