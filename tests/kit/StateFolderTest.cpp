// Where the desktop cores keep the log: the user's state folder from the environment,
// made when missing; a run without one goes on without a log.

#include "kit/KitCore.h"
#include "kit/KitLog.h"
#include "kit/StateFolder.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
struct XdgCase
{
    const char* name;
    const char* xdgStateHome;
    const char* home;
    const char* expected;
};

TEST(StateFolder, NamedByXdgStateHomeElseHome)
{
    // The folder takes the program's name, which the kit's entry hands over.
    SetKitProgram(AppProgram());
    for (const XdgCase& test : {
             XdgCase{"both set", "/state", "/home/zoë", "/state/flock"},
             XdgCase{"trailing separator", "/state/", "/home/u", "/state/flock"},
             XdgCase{"only home", nullptr, "/home/zoë", "/home/zoë/.local/state/flock"},
             XdgCase{"empty state home", "", "/home/u", "/home/u/.local/state/flock"},
             XdgCase{"relative state home", "state", "/home/u", "/home/u/.local/state/flock"},
             XdgCase{"relative home", nullptr, "home", ""},
             XdgCase{"neither", nullptr, nullptr, ""},
         })
        EXPECT_EQ(StateFolder::FromXdg(test.xdgStateHome, test.home), test.expected)
            << test.name;
}

TEST(StateFolder, LocalAppDataOnlyWhenAbsolute)
{
    SetKitProgram(AppProgram());
    EXPECT_EQ(StateFolder::FromLocalAppData("/users/Zoë Ünï/AppData/Local"),
              "/users/Zoë Ünï/AppData/Local/Flock");
    EXPECT_TRUE(StateFolder::FromLocalAppData("").empty());
    EXPECT_TRUE(StateFolder::FromLocalAppData("AppData").empty());
}

class StateFolderOnDisk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogRecorder::Clear();
        SetKitProgram(AppProgram());
    }
    void TearDown() override { KitLog::Close("test over"); }

    static std::string FirstLine(const std::filesystem::path& path)
    {
        std::ifstream file(path);
        std::string line;
        std::getline(file, line);
        return line;
    }

    TempFolder folder{"state-folder-test"};
};

TEST_F(StateFolderOnDisk, MakesTheFoldersAndKeepsTheLogThere)
{
    const std::filesystem::path state = folder.Path() / "Zoë Ünï 日本" / "state";
    ASSERT_EQ(setenv("XDG_STATE_HOME", state.c_str(), 1), 0);
    KitLog::OpenInStateFolder();
    KitLog::Info("an entry");
    KitLog::Close("summary");
    const std::filesystem::path log = state / "flock" / KitLog::kFileName;
    ASSERT_TRUE(std::filesystem::is_regular_file(log)) << "expected the log at " << log;
    const std::string first = FirstLine(log);
    EXPECT_NE(first.find("Flock " FLOCK_VERSION), std::string::npos)
        << "expected the first line to name the version, got: " << first;
}

TEST_F(StateFolderOnDisk, AFileInTheFolderPlaceLeavesTheRunWithoutALog)
{
    const std::filesystem::path blocker = folder.Path() / "a file";
    std::ofstream(blocker) << "not a folder";
    ASSERT_EQ(setenv("XDG_STATE_HOME", blocker.c_str(), 1), 0);
    std::string why;
    EXPECT_FALSE(StateFolder::Make((blocker / "flock").string(), why));
    EXPECT_EQ(why, "a file stands where a folder must be");
    EXPECT_FALSE(StateFolder::Make(blocker.string(), why)) << "a file is not a folder";

    testing::internal::CaptureStderr();
    KitLog::OpenInStateFolder();
    KitLog::Error("still reported");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.rfind("flock: cannot make the log's folder ", 0), 0u) << said;
    EXPECT_NE(said.find("running without it\n"), std::string::npos) << said;
    ASSERT_FALSE(LogRecorder::Entries().empty());
    EXPECT_EQ(LogRecorder::Entries().back(), "still reported");
}
}
