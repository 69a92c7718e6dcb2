// The kit's log: escaping, the HTML page it writes and the entries tests read.
// The log is process-wide, so every test closes what it opens.

#include "kit/KitLog.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <ostream>
#include <string>

namespace
{
// Checks escaping on its own through a table of texts, then whole runs of Open, Info or Error and
// Close, comparing the file written with the entries LogRecorder holds. The file has the escaped
// text and the entries the raw text, and the summary given to Close lands in both. Log and entries
// are shared by the whole process, so the fixture clears the entries around each test and closes
// the log before its temporary folder goes.
struct EscapeCase
{
    const char* name;
    const char* text;
    const char* escaped;
};

// Test names carry the case name; the printed value is the same name.
void PrintTo(const EscapeCase& c, std::ostream* out)
{
    *out << c.name;
}

class KitLogEscape : public ::testing::TestWithParam<EscapeCase>
{
};

TEST_P(KitLogEscape, ReplacesTheFiveHtmlCharacters)
{
    EXPECT_EQ(KitLog::Escape(GetParam().text), GetParam().escaped);
}

// googletest builds the test names from the case names, so those must be unique and made of
// letters, digits or underscores. EntityIsEscapedAgain fixes that an ampersand is replaced even
// where it already begins an entity.
INSTANTIATE_TEST_SUITE_P(
    Texts, KitLogEscape,
    ::testing::Values(EscapeCase{"Empty", "", ""},
                      EscapeCase{"Plain", "frames 60, 1.0 s", "frames 60, 1.0 s"},
                      EscapeCase{"AllFive", "<a & 'b'>\"", "&lt;a &amp; &#39;b&#39;&gt;&quot;"},
                      EscapeCase{"EntityIsEscapedAgain", "&amp;", "&amp;amp;"},
                      EscapeCase{"Utf8Untouched", "caf\xc3\xa9 <x>", "caf\xc3\xa9 &lt;x&gt;"}),
    [](const ::testing::TestParamInfo<EscapeCase>& testCase)
    { return std::string(testCase.param.name); });

class KitLogFile : public ::testing::Test
{
protected:
    void SetUp() override { LogRecorder::Clear(); }
    void TearDown() override
    {
        // Closes a log a failed test left open; the folder goes with whatever is in it.
        KitLog::Close("test over");
        // Clearing comes second, since closing an open log adds the summary as an entry.
        LogRecorder::Clear();
    }

    static std::string Read(const std::filesystem::path& path)
    {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TempFolder folder{"kitlog-test"};
};

TEST_F(KitLogFile, IsASmallHtmlPageWithEscapedEntriesAndTheSummary)
{
    const std::filesystem::path path = folder.Path() / "kit_log.html";
    KitLog::Open(path.c_str());
    KitLog::Info("cannot load the image <a&b>.png: 'missing'");
    KitLog::Close("frames shown: 3, run time: 0.1 s, mean rate: 30 fps");
    const std::string page = Read(path);

    // rfind with position 0 can match at the very start alone, so nothing may precede the doctype.
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u) << page;
    for (const char* part : {"<html", "<head>", "<title>", "</title>", "<body>", "</body>"})
        EXPECT_NE(page.find(part), std::string::npos) << part << " missing in\n" << page;
    const std::size_t end = page.find("</html>");
    ASSERT_NE(end, std::string::npos) << page;
    // 7 is the length of the closing tag; after it the file may hold spaces and newlines, nothing
    // else.
    EXPECT_EQ(page.find_first_not_of(" \n", end + 7), std::string::npos) << page;

    EXPECT_NE(page.find("cannot load the image &lt;a&amp;b&gt;.png: &#39;missing&#39;"),
              std::string::npos)
        << page;
    EXPECT_EQ(page.find("<a&b>"), std::string::npos) << page;
    const std::size_t summary = page.find("frames shown: 3, run time: 0.1 s, mean rate: 30 fps");
    ASSERT_NE(summary, std::string::npos) << page;
    EXPECT_LT(page.find("&lt;a&amp;b&gt;"), summary);
    EXPECT_LT(summary, end);

    // The entries as the tests read them are the unescaped texts, newest last.
    ASSERT_EQ(LogRecorder::Entries().size(), 2u);
    EXPECT_EQ(LogRecorder::Entries()[0], "cannot load the image <a&b>.png: 'missing'");
    EXPECT_EQ(LogRecorder::Entries()[1], "frames shown: 3, run time: 0.1 s, mean rate: 30 fps");
}

TEST_F(KitLogFile, OpenWhileOpenKeepsTheFirstFile)
{
    const std::filesystem::path first = folder.Path() / "first.html";
    const std::filesystem::path second = folder.Path() / "second.html";
    KitLog::Open(first.c_str());
    KitLog::Info("one");
    // The log is already open, so this call must change nothing: "two" still goes to the first
    // file and the second is not created.
    KitLog::Open(second.c_str());
    KitLog::Info("two");
    KitLog::Close("done");

    EXPECT_FALSE(std::filesystem::exists(second));
    const std::string page = Read(first);
    EXPECT_NE(page.find("one"), std::string::npos) << page;
    EXPECT_NE(page.find("two"), std::string::npos) << page;
    // These are "one", "two" and the summary "done"; the ignored Open adds no entry.
    ASSERT_EQ(LogRecorder::Entries().size(), 3u);

    // Once closed, the log can be opened again, on a new file with new entries.
    LogRecorder::Clear();
    KitLog::Open(second.c_str());
    KitLog::Info("three");
    KitLog::Close("done again");
    EXPECT_NE(Read(second).find("three"), std::string::npos);
    EXPECT_EQ(Read(first).find("three"), std::string::npos);
    EXPECT_EQ(LogRecorder::Entries().size(), 2u);
}

TEST_F(KitLogFile, UnwritableFileLeavesTheEntriesForTheRun)
{
    // The parent folder does not exist and Open does not make it, so there is no file to write.
    // The error and the summary still reach the recorder, which gives the two entries expected
    // below.
    const std::filesystem::path path = folder.Path() / "no such folder" / "kit_log.html";
    KitLog::Open(path.c_str());
    KitLog::Error("something failed");
    KitLog::Close("summary");
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_EQ(LogRecorder::Entries().size(), 2u);
    EXPECT_EQ(LogRecorder::Entries()[0], "something failed");
}
}
