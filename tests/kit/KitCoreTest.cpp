// The global accessor to the kit's core, and the log's one operation for the program.

#include "kit/KitCore.h"
#include "kit/KitLog.h"
#include "kit/headless/HeadlessCore.h"
#include "tests/support/LogRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
// Checks that GetKitCore returns the pointer SetKitCore last stored and, with none stored, returns
// null and logs one entry, with the core reset around each test because it is global.
class KitAccessor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetKitCore(nullptr);
        LogRecorder::Clear();
    }
    void TearDown() override { SetKitCore(nullptr); }

    static long CountEntries(const std::string& text)
    {
        const auto& entries = LogRecorder::Entries();
        return std::count(entries.begin(), entries.end(), text);
    }
};

TEST_F(KitAccessor, WithoutACoreYieldsNullAndLogs)
{
    EXPECT_EQ(GetKitCore(), nullptr);
    EXPECT_EQ(CountEntries("Kit core system not created"), 1);
}

TEST_F(KitAccessor, YieldsTheInstalledCoreWithoutLogging)
{
    HeadlessCore core;
    SetKitCore(&core);
    EXPECT_EQ(GetKitCore(), &core);
    EXPECT_TRUE(LogRecorder::Entries().empty());

    SetKitCore(nullptr);
    EXPECT_EQ(GetKitCore(), nullptr);
    EXPECT_EQ(CountEntries("Kit core system not created"), 1);
}

// The program's failures go through the interface as the kit's own do: the same line on
// stderr as KitLog::Error writes, and one entry with the text.
TEST(KitLogErrorTest, WritesTheErrorLineAndOneEntry)
{
    const char* const texts[] = {
        "refused the image a.png: the frame geometry is not positive (0 x 0)", "two\nlines", ""};
    // The lines begin with the program's name, which the kit's entry hands over.
    SetKitProgram(AppProgram());
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        LogRecorder::Clear();
        testing::internal::CaptureStderr();
        KitLog::Error(text);
        const std::string kitLine = testing::internal::GetCapturedStderr();
        LogRecorder::Clear();
        testing::internal::CaptureStderr();
        KitLogError(text);
        const std::string line = testing::internal::GetCapturedStderr();
        EXPECT_EQ(line, kitLine);
        EXPECT_EQ(line, "flock: " + KitLog::Printable(text) + "\n");
        ASSERT_EQ(LogRecorder::Entries().size(), 1u);
        EXPECT_EQ(LogRecorder::Entries()[0], KitLog::Printable(text));
    }
}
}
