#pragma once
// A path as the kit writes it in its log and on stderr: UTF-8, whatever the system's
// own encoding of file names (UTF-16 on Windows), with the system's own separators.

#include <filesystem>
#include <string>

inline std::string PathText(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}
