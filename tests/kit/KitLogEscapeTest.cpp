// The log on disk while the run goes on: each entry is in the file, escaped, as soon
// as it is written (a run that dies keeps its account), and the names the program
// hands the kit reach it as text, never as markup.

#include "graphics/C_Graphics.h"
#include "kit/KitLog.h"
#include "tests/support/KitFixture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
class KitLogOnDisk : public KitFixture
{
protected:
    void SetUp() override
    {
        KitFixture::SetUp();
        path = folder.Path() / "kit_log.html";
        KitLog::Open(path.c_str());
        ASSERT_TRUE(std::filesystem::exists(path));
    }

    void TearDown() override
    {
        KitLog::Close("test over");
        KitFixture::TearDown();
    }

    // The file as another process would read it now.
    std::string OnDisk() const
    {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    TempFolder folder{"flock-log"};
    std::filesystem::path path;
};

TEST_F(KitLogOnDisk, EachEntryIsOnDiskEscapedBeforeTheNext)
{
    struct Entry
    {
        void (*write)(const std::string&);
        const char* text;
        const char* onDisk;
    };
    const Entry entries[] = {
        {KitLog::Error, "cannot load <a&b>.png", "cannot load &lt;a&amp;b&gt;.png"},
        {KitLog::Info, "window \"Flock\" & 'more'", "window &quot;Flock&quot; &amp; &#39;more&#39;"},
        {KitLog::Error, "</li></ul><script>", "&lt;/li&gt;&lt;/ul&gt;&lt;script&gt;"},
    };
    for (const Entry& entry : entries)
    {
        ::testing::internal::CaptureStderr();
        entry.write(entry.text);
        ::testing::internal::GetCapturedStderr();
        const std::string page = OnDisk();
        EXPECT_NE(page.find(entry.onDisk), std::string::npos)
            << "expected \"" << entry.onDisk << "\" in the file right after the entry, got\n"
            << page;
        EXPECT_EQ(page.find(entry.text), std::string::npos)
            << "expected no unescaped \"" << entry.text << "\" in the file, got\n"
            << page;
    }
}

TEST_F(KitLogOnDisk, TheSummaryIsEscapedToo)
{
    KitLog::Close("run ended: <3 & more>");
    const std::string page = OnDisk();
    EXPECT_NE(page.find("run ended: &lt;3 &amp; more&gt;"), std::string::npos) << page;
    EXPECT_EQ(page.find("<3 & more>"), std::string::npos) << page;
}

// A sprite whose file name holds markup: the program's own load path reaches the log
// with the name as text.
TEST_F(KitLogOnDisk, AFailedSpriteLoadNamesTheFileAsText)
{
    C_Graphics::Create(800, 600);
    int index = 7;
    EXPECT_FALSE(C_Graphics::GetInstance()->AddSprite("<b>&amp;</b>.png", index, 0, 16, 16, true));
    EXPECT_EQ(index, 7);
    const std::string page = OnDisk();
    EXPECT_NE(page.find("&lt;b&gt;&amp;amp;&lt;/b&gt;.png"), std::string::npos)
        << "expected the file name escaped in the log, got\n"
        << page;
    EXPECT_EQ(page.find("<b>"), std::string::npos) << page;
}
// Bytes from a file reach the log as text: control bytes and bytes outside well-formed
// UTF-8 as \xHH, on disk and on stderr, while letters outside ASCII stay as they are.
TEST_F(KitLogOnDisk, ControlBytesAndBrokenUtf8AreWrittenAsHex)
{
    const struct
    {
        const char* text;
        const char* written;
    } cases[] = {
        {"chunk \x1b[31m\x07 red", "chunk \\x1b[31m\\x07 red"},
        {"type \xff\xfe\x01" "end", "type \\xff\\xfe\\x01" "end"},
        {"tab\there, line\nbreak, delete\x7f", "tab\\x09here, line\\x0abreak, delete\\x7f"},
        {"C1 \xc2\x9b and cut \xe6\x97", "C1 \\xc2\\x9b and cut \\xe6\\x97"},
        {"overlong \xc0\xaf, surrogate \xed\xa0\x80", "overlong \\xc0\\xaf, surrogate \\xed\\xa0\\x80"},
        {"Zo\xc3\xab \xc3\x9cn\xc3\xaf \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x90\xa6",
         "Zo\xc3\xab \xc3\x9cn\xc3\xaf \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x90\xa6"},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.written);
        ::testing::internal::CaptureStderr();
        KitLog::Error(entry.text);
        const std::string printed = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(printed, std::string("flock: ") + entry.written + "\n");
        const std::string page = OnDisk();
        EXPECT_NE(page.find(entry.written), std::string::npos)
            << "expected \"" << entry.written << "\" in the file, got\n"
            << page;
        EXPECT_EQ(KitLog::Printable(entry.text), entry.written);
    }
}
}
