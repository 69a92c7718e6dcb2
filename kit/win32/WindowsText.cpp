/*
 * Converts both ways through Utf8File: system messages to trimmed UTF-8, program texts to UTF-16.
 * Program texts it turns down go through the ANSI code page instead. Wide runs the same conversion
 * on a fresh string.
 */
#include "kit/win32/WindowsText.h"

#include "kit/Utf8File.h"
#include "kit/win32/WindowsApi.h"

#include <cstring>
#include <iterator>
#include <string_view>

std::string WindowsText::LastError()
{
    // Read first, before another call can replace the thread's last error.
    const DWORD code = GetLastError();
    wchar_t text[256] = {};
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                       0, text, static_cast<DWORD>(std::size(text)), nullptr);
    std::string said = Utf8File::FromWide(std::wstring_view(text, length));
    while (!said.empty() && (said.back() == '\n' || said.back() == '\r' || said.back() == ' '))
        said.pop_back();
    // A code without a system message leaves the text empty, so its number is given.
    if (said.empty())
        said = "error " + std::to_string(code);
    return said;
}

void WindowsText::ToWideKeepingCapacity(const char* text, std::wstring* wide)
{
    if (Utf8File::ToWide(text, wide))
        return;
    const int bytes = static_cast<int>(std::strlen(text));
    // The first call only measures; bytes leaves out the terminator, so units does too.
    const int units = MultiByteToWideChar(CP_ACP, 0, text, bytes, nullptr, 0);
    wide->resize(units > 0 ? static_cast<std::size_t>(units) : 0u);
    if (units > 0)
        MultiByteToWideChar(CP_ACP, 0, text, bytes, wide->data(), units);
}

std::wstring WindowsText::Wide(const char* text)
{
    std::wstring wide;
    ToWideKeepingCapacity(text, &wide);
    return wide;
}
