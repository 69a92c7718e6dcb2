// The global accessor to the kit's core.

#include "kit/KitCore.h"
#include "kit/KitLog.h"
#include "kit/headless/HeadlessCore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
class KitAccessor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetKitCore(nullptr);
        KitLog::ClearEntries();
    }
    void TearDown() override { SetKitCore(nullptr); }

    static long CountEntries(const std::string& text)
    {
        const auto& entries = KitLog::Entries();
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
    EXPECT_TRUE(KitLog::Entries().empty());

    SetKitCore(nullptr);
    EXPECT_EQ(GetKitCore(), nullptr);
    EXPECT_EQ(CountEntries("Kit core system not created"), 1);
}
}
