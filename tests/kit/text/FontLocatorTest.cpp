// The font search without fontconfig: the best-ranked name anywhere under the
// folders wins, names compare without regard to case, and missing folders or files
// of other names are passed over.

#include "kit/text/FontLocator.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

class FontLocatorTest : public ::testing::Test
{
protected:
    std::string Touch(const fs::path& relative)
    {
        const fs::path path = folder.Path() / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "not really a font";
        return path.string();
    }

    std::string Folder(const char* name) const { return (folder.Path() / name).string(); }

    TempFolder folder{"font-locator-test"};
};

TEST_F(FontLocatorTest, BestRankedNameAnywhereUnderTheFoldersWins)
{
    Touch("first/Arial.ttf");
    Touch("first/deep/er/DejaVuSans-Bold.ttf");
    const std::string liberation = Touch("second/truetype/LIBERATIONSANS-BOLD.TTF");
    const std::vector<std::string> folders{Folder("missing"), Folder("first"), Folder("second")};
    EXPECT_EQ(FontLocator::FindInFolders(folders, FontLocator::FallbackNames()), liberation);

    const std::string arialBold = Touch("second/arialbd.ttf");
    EXPECT_EQ(FontLocator::FindInFolders(folders, FontLocator::FallbackNames()), arialBold);
}

TEST_F(FontLocatorTest, NothingWhenNoFileHasAWantedName)
{
    Touch("fonts/Arial.ttf");
    fs::create_directories(folder.Path() / "fonts" / "arialbd.ttf");
    EXPECT_EQ(FontLocator::FindInFolders({Folder("fonts")}, FontLocator::FallbackNames()), "");
    EXPECT_EQ(FontLocator::FindInFolders({}, FontLocator::FallbackNames()), "");
}

// This machine's own folders hold a bold sans face (scripts/build/setup.sh installs
// fonts-liberation2), which the search finds without fontconfig.
TEST_F(FontLocatorTest, UsualFoldersHoldABoldSansHere)
{
    const std::string found =
        FontLocator::FindInFolders(FontLocator::UsualFolders(), FontLocator::FallbackNames());
    EXPECT_NE(found, "");
    EXPECT_TRUE(fs::is_regular_file(found)) << found;
}
}
