// The template core, as a new platform gets it: it builds, and the program run on it
// ends at its start in words, as on a desktop without a display.

#include "kit/KitCore.h"
#include "kit/template/TemplateCore.h"
#include "tests/support/LogRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
TEST(TemplateCore, TheProgramEndsAtItsStartSayingWhatThePlatformLacks)
{
    LogRecorder::Clear();
    int status = 0;
    {
        TemplateCore core;
        status = RunKit(core);
        EXPECT_EQ(core.GetScreenPointer(), nullptr);
        EXPECT_FALSE(core.Update());
        KeyboardData keyboard;
        std::fill(std::begin(keyboard.keys), std::end(keyboard.keys), std::uint8_t{1});
        EXPECT_TRUE(core.GetKeyboardData(&keyboard));
        EXPECT_EQ(std::count(std::begin(keyboard.keys), std::end(keyboard.keys), 0), 256);
    }
    EXPECT_EQ(status, 1);
    const auto& entries = LogRecorder::Entries();
    const auto said = std::find(entries.begin(), entries.end(),
                                "cannot open the window: a window: not available on this platform");
    EXPECT_NE(said, entries.end()) << "expected the missing window in the log";
    ASSERT_FALSE(entries.empty());
    EXPECT_NE(entries.back().find("the template core"), std::string::npos)
        << "expected the summary to name the core, got: " << entries.back();
}
}
