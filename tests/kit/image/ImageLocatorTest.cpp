// Where a relative image name is found: the working folder, then the executable's
// folder, then ../share/flock from it; an absolute name as it stands. The test program's
// own folder stands in for the executable's, with files of names no other test uses.

#include "kit/KitLog.h"
#include "kit/image/ImageDecoder.h"
#include "kit/image/ImageLocator.h"
#include "tests/support/KitFixture.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/PngWriter.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;

class ImageLocatorTest : public KitFixture
{
protected:
    void SetUp() override
    {
        KitFixture::SetUp();
        folder.Enter();
        executableFolder = fs::canonical("/proc/self/exe").parent_path();
        dataFolder = executableFolder / "../share/flock";
        name = "locator-test-" + std::to_string(getpid()) + ".png";
    }

    void TearDown() override
    {
        std::error_code ignored;
        fs::remove(executableFolder / name, ignored);
        fs::remove(dataFolder / name, ignored);
        // The data folder is this test's own unless something else put files there.
        fs::remove(dataFolder, ignored);
        fs::remove(dataFolder.parent_path(), ignored);
        KitFixture::TearDown();
    }

    // A 1 x 1 image of one grey level, told apart by that level after the load.
    static void WriteImage(const fs::path& path, std::uint8_t level)
    {
        fs::create_directories(path.parent_path());
        const std::vector<std::uint8_t> bgra{level, level, level, 255};
        ASSERT_TRUE(PngWriter::WriteBgra(path.string(), 1, 1, bgra)) << path;
    }

    // The grey level of the image the decoder loads under the name, -1 when it fails.
    int LoadedLevel(std::string* reason)
    {
        std::uint8_t* pixels = nullptr;
        int width = 0;
        int height = 0;
        if (!ImageDecoder::Load(name.c_str(), &pixels, &width, &height, reason))
            return -1;
        const std::unique_ptr<std::uint8_t[]> owned(pixels);
        return pixels[0];
    }

    TempFolder folder{"locator-test"};
    fs::path executableFolder;
    fs::path dataFolder;
    std::string name;
};

TEST_F(ImageLocatorTest, ExecutableFolderIsTheRunningProgramsFolder)
{
    EXPECT_EQ(fs::path(ImageLocator::ExecutableFolder()), executableFolder);
}

TEST_F(ImageLocatorTest, RelativeNameIsTriedInTheWorkingFolderThenBesideTheProgramThenItsData)
{
    const std::vector<std::string> expected{
        name, (executableFolder / name).string(),
        (executableFolder / "../share/flock" / name).string()};
    EXPECT_EQ(ImageLocator::Candidates(name.c_str()), expected);
    const std::string absolute = (folder.Path() / name).string();
    EXPECT_EQ(ImageLocator::Candidates(absolute.c_str()), std::vector<std::string>{absolute});
}

// Each row puts the image in some of the three places; the first place in the order
// that holds one wins.
TEST_F(ImageLocatorTest, FirstPlaceThatHoldsTheImageWins)
{
    constexpr std::uint8_t kWorking = 10;
    constexpr std::uint8_t kBeside = 20;
    constexpr std::uint8_t kData = 30;
    const struct
    {
        const char* places;
        bool working;
        bool beside;
        bool data;
        int expected;
    } rows[] = {
        {"all three", true, true, true, kWorking},
        {"beside and data", false, true, true, kBeside},
        {"data only", false, false, true, kData},
        {"working and data", true, false, true, kWorking},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.places);
        std::error_code ignored;
        fs::remove(folder.Path() / name, ignored);
        fs::remove(executableFolder / name, ignored);
        fs::remove(dataFolder / name, ignored);
        if (row.working)
            WriteImage(folder.Path() / name, kWorking);
        if (row.beside)
            WriteImage(executableFolder / name, kBeside);
        if (row.data)
            WriteImage(dataFolder / name, kData);
        LogRecorder::Clear();
        std::string reason;
        EXPECT_EQ(LoadedLevel(&reason), row.expected) << reason;
        // The log names the file that was loaded.
        const std::string where = row.expected == kWorking ? "the working folder"
                                  : row.expected == kBeside
                                      ? (executableFolder / name).string()
                                      : (executableFolder / "../share/flock" / name).string();
        ASSERT_FALSE(LogRecorder::Entries().empty());
        EXPECT_EQ(LogRecorder::Entries().back(),
                  "loaded the image " + name + " from " + where + ", 1 x 1 pixels");
    }
}

// A broken file in the working folder is reported, not passed over for a good one
// beside the program: the user sees which file is wrong.
TEST_F(ImageLocatorTest, BrokenFileInTheWorkingFolderIsNotPassedOver)
{
    fs::create_directory(folder.Path() / name);
    WriteImage(executableFolder / name, 20);
    std::string reason;
    EXPECT_EQ(LoadedLevel(&reason), -1);
    EXPECT_EQ(reason, "not a regular file");
}

TEST_F(ImageLocatorTest, MissingEverywhereNamesThePlacesSearched)
{
    std::string reason;
    EXPECT_EQ(LoadedLevel(&reason), -1);
    EXPECT_EQ(reason, "file not found in the working folder, " + executableFolder.string() +
                          ", " + (executableFolder / "../share/flock").string());
}
}
