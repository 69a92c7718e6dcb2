/*
 * Creates a uniquely named folder, and on destruction restores the working folder before removing
 * the tree, since some systems refuse to remove a folder in use.
 */
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cerrno>
#include <system_error>

TempFolder::TempFolder(const std::string& prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    // mkdtemp has replaced the X's inside pattern, so only now does it hold the real name.
    path = pattern;
}

TempFolder::~TempFolder()
{
    // Failures are reported, not thrown: a destructor runs while a test unwinds too.
    std::error_code error;
    if (entered)
    {
        std::filesystem::current_path(previous, error);
        if (error)
            ADD_FAILURE() << "expected to go back to " << previous << ", got " << error.message();
    }
    std::filesystem::remove_all(path, error);
    if (error)
        ADD_FAILURE() << "expected to remove " << path << ", got " << error.message();
}

void TempFolder::Enter()
{
    // Only the first call saves the old folder; a second would save this one instead.
    if (!entered)
        previous = std::filesystem::current_path();
    std::filesystem::current_path(path);
    entered = true;
}
