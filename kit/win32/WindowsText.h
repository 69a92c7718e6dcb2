#pragma once
// Texts between the program and the Windows API: Windows' own words for an error, and
// the program's UTF-8 texts in UTF-16 for the wide calls.

#include <string>

class WindowsText
{
public:
    // Windows' own words for the last error of the calling thread, in UTF-8.
    static std::string LastError();
    // Copies the program's UTF-8 text into wide for the wide calls, within the capacity
    // wide already has unless the text needs more, so that drawing a text of every frame
    // allocates nothing. Text that is not UTF-8 is taken in the ANSI code page rather
    // than shown not at all.
    static void ToWideKeepingCapacity(const char* text, std::wstring* wide);
    // The same, into a string of its own.
    static std::wstring Wide(const char* text);
};
