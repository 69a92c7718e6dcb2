#pragma once
// A fresh folder under the system's temporary folder for one test, removed with
// everything in it when the object goes. Enter() makes it the working folder until
// then, for code that resolves bare file names there.

#include <filesystem>
#include <string>

class TempFolder
{
public:
    // Makes "<temporary folder>/<prefix>-XXXXXX"; throws std::system_error when the
    // folder cannot be made (a fixture's member then fails the test).
    explicit TempFolder(const std::string& prefix);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Makes the folder the working folder; the destructor goes back to the one before.
    void Enter();

    const std::filesystem::path& Path() const { return path; }

    // The path of a file inside the folder.
    std::string FilePath(const std::string& name) const { return (path / name).string(); }

private:
    std::filesystem::path path;
    std::filesystem::path previous;
    bool entered = false;
};
