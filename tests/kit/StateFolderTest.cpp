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
// Checks where the log's folder is, how it is made, and how KitLog shortens long values. The path
// rules are tested as functions of plain strings, with one XdgCase for each pairing of the two
// variables. The on-disk tests then point XDG_STATE_HOME into a temporary folder, let KitLog open
// its log there, and look at the file system, stderr and LogRecorder. The variable and the program
// set by SetKitProgram belong to the whole process, so each on-disk test sets its own
// XDG_STATE_HOME before opening.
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
    // A relative path counts as if it were not set: "state" falls through to home, and a relative
    // home leaves an empty result, which means no folder. A trailing separator must not be
    // doubled.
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
    // The program must be set first here too, since the last folder comes from it, spelled "Flock"
    // here and "flock" under the XDG rules.
    SetKitProgram(AppProgram());
    EXPECT_EQ(StateFolder::FromLocalAppData("/users/Zoë Ünï/AppData/Local"),
              "/users/Zoë Ünï/AppData/Local/Flock");
    EXPECT_TRUE(StateFolder::FromLocalAppData("").empty());
    EXPECT_TRUE(StateFolder::FromLocalAppData("AppData").empty());
}

// Each test gets its own temporary folder and an empty recorder, and the log is closed however the
// test ends.
class StateFolderOnDisk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogRecorder::Clear();
        SetKitProgram(AppProgram());
    }
    // Runs even when an ASSERT leaves the test early, and before the folder member is destroyed,
    // so no open log is carried into the next test. After a test that closed the log itself this
    // is a second Close.
    void TearDown() override { KitLog::Close("test over"); }

    // A file that cannot be opened gives an empty string, so a missing log shows up as a failed
    // comparison.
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
    // Neither of these two levels exists yet, so opening the log has to make the whole chain, with
    // names outside ASCII and a space in it.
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
    // The path asked for lies below the file, yet the reason must name the file itself, the part
    // that blocks the way.
    EXPECT_FALSE(StateFolder::Make((blocker / "flock").string(), why));
    // The reason names the file in the way.
    EXPECT_EQ(why, "the file " + blocker.string() + " stands where a folder must be");
    EXPECT_FALSE(StateFolder::Make(blocker.string(), why)) << "a file is not a folder";

    testing::internal::CaptureStderr();
    KitLog::OpenInStateFolder();
    // Without a log file an error must still reach stderr and the recorder.
    KitLog::Error("still reported");
    const std::string said = testing::internal::GetCapturedStderr();
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(said.rfind("flock: cannot make the log's folder ", 0), 0u) << said;
    EXPECT_NE(said.find("running without it\n"), std::string::npos) << said;
    ASSERT_FALSE(LogRecorder::Entries().empty());
    EXPECT_EQ(LogRecorder::Entries().back(), "still reported");
}

// The log is made new in its place, never written through a link that stands there:
// the link is replaced, what it names (a file, or nothing) is left as it was.
TEST_F(StateFolderOnDisk, ALinkInTheLogsPlaceIsReplacedNotFollowed)
{
    const std::filesystem::path state = folder.Path() / "state";
    const std::filesystem::path log = state / "flock" / KitLog::kFileName;
    const std::filesystem::path other = folder.Path() / "other.txt";
    const std::filesystem::path missing = folder.Path() / "nowhere" / "made.html";
    // The dangling link's parent folder exists, so writing through the link could really create
    // made.html. Without this folder the check that it is missing would pass for the wrong reason.
    std::filesystem::create_directory(folder.Path() / "nowhere");
    ASSERT_EQ(setenv("XDG_STATE_HOME", state.c_str(), 1), 0);
    for (const std::filesystem::path& target : {other, missing})
    {
        SCOPED_TRACE(target.string());
        std::ofstream(other) << "another file";
        std::filesystem::create_directories(log.parent_path());
        // On the second pass the log of the first pass still stands here, and create_symlink fails
        // on a name already taken.
        std::filesystem::remove(log);
        std::filesystem::create_symlink(target, log);
        LogRecorder::Clear();
        KitLog::OpenInStateFolder();
        KitLog::Close("summary");
        // Both checks are needed: is_regular_file follows links, so alone it would also accept a
        // link that still points to other.txt.
        EXPECT_FALSE(std::filesystem::is_symlink(log));
        EXPECT_TRUE(std::filesystem::is_regular_file(log));
        EXPECT_NE(FirstLine(log).find("<!DOCTYPE html>"), std::string::npos);
        EXPECT_EQ(FirstLine(other), "another file");
        EXPECT_FALSE(std::filesystem::exists(missing));
        ASSERT_FALSE(LogRecorder::Entries().empty());
        EXPECT_EQ(LogRecorder::Entries().front().rfind("replaced the symbolic link", 0), 0u)
            << LogRecorder::Entries().front();
        // Nothing else is left in the folder: the new file went into the log's place.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(log.parent_path()),
                                std::filesystem::directory_iterator()),
                  1);
    }
}

TEST_F(StateFolderOnDisk, ALinkedStateFolderIsRefused)
{
    const std::filesystem::path state = folder.Path() / "state";
    const std::filesystem::path elsewhere = folder.Path() / "elsewhere";
    std::filesystem::create_directories(state);
    std::filesystem::create_directory(elsewhere);
    // Here the link is the log's folder itself, not the file in it. Such a link is refused, where
    // a link in the file's place is replaced.
    std::filesystem::create_directory_symlink(elsewhere, state / "flock");
    ASSERT_EQ(setenv("XDG_STATE_HOME", state.c_str(), 1), 0);
    testing::internal::CaptureStderr();
    KitLog::OpenInStateFolder();
    KitLog::Close("summary");
    const std::string said = testing::internal::GetCapturedStderr();
    // The whole of stderr is compared, so the Close after a refused open must print nothing.
    EXPECT_EQ(said, "flock: the log's folder " + (state / "flock").string() +
                        " is a symbolic link, which the kit does not follow; running without it\n");
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));

    // Opened by its path, a log in a linked folder is refused too.
    testing::internal::CaptureStderr();
    // This call takes the full path and does not go through OpenInStateFolder, so the refusal has
    // to hold for Open as well.
    KitLog::Open((state / "flock" / KitLog::kFileName).string());
    KitLog::Close("summary");
    const std::string direct = testing::internal::GetCapturedStderr();
    EXPECT_NE(direct.find("is a symbolic link, which the kit does not follow; running without it"),
              std::string::npos)
        << direct;
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
}

// A text of up to kCutLength bytes comes back unchanged. A longer one keeps its start and gains an
// ellipsis and the byte length of the whole text, so 201 bytes become the first 200 and "(201
// bytes)".
TEST(KitLogCut, LongValuesAreCutWithTheirLength)
{
    EXPECT_EQ(KitLog::Cut(""), "");
    const std::string fits(KitLog::kCutLength, 'a');
    EXPECT_EQ(KitLog::Cut(fits), fits);
    EXPECT_EQ(KitLog::Cut(fits + "b"), fits + "\xe2\x80\xa6 (201 bytes)");
    // Never inside a UTF-8 character: "é" is two bytes, the 200th and 201st here.
    const std::string accented = std::string(KitLog::kCutLength - 1, 'a') + "\xc3\xa9" + "zz";
    // 199 + 2 + 2 makes 203 bytes. A cut at 200 would split the "é", so the kept part steps back
    // to 199.
    EXPECT_EQ(KitLog::Cut(accented),
              std::string(KitLog::kCutLength - 1, 'a') + "\xe2\x80\xa6 (203 bytes)");
    EXPECT_EQ(KitLog::Cut(std::string(100000, 'x')),
              std::string(KitLog::kCutLength, 'x') + "\xe2\x80\xa6 (100000 bytes)");
}
}
