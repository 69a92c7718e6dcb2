// The global accessor to the kit's core.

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

    // The core is a local object, so it is uninstalled before its scope ends; the same step then
    // exercises the null case.
    SetKitCore(nullptr);
    EXPECT_EQ(GetKitCore(), nullptr);
    EXPECT_EQ(CountEntries("Kit core system not created"), 1);
}
}
