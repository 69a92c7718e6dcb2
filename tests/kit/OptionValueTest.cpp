// The diagnostic options' values: what is on, off or not understood, and the log's word
// for a value not understood, with what was taken instead.

#include "kit/KitLog.h"
#include "kit/OptionValue.h"
#include "tests/support/LogRecorder.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Feeds raw option strings, as an environment lookup would give them, to the three OptionValue
// functions and checks their results and log entries. A null or empty value counts as unset: it
// takes the fallback and is not reported. Spellings outside the accepted ones also take the
// fallback, but are reported.
TEST(OptionValue, ReadsOnOffAndFallsBackOnTheRest)
{
    const struct
    {
        const char* value;
        bool fallbackFalse;
        bool fallbackTrue;
        bool notUnderstood;
    } cases[] = {
        {nullptr, false, true, false}, {"", false, true, false},  {"0", false, false, false},
        {"FALSE", false, false, false}, {"1", true, true, false}, {"True", true, true, false},
        {"maybe", false, true, true},  {"01", false, true, true}, {" 1", false, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        EXPECT_EQ(OptionValue::Boolean(c.value, false), c.fallbackFalse);
        EXPECT_EQ(OptionValue::Boolean(c.value, true), c.fallbackTrue);
        EXPECT_EQ(OptionValue::NotUnderstood(c.value), c.notUnderstood);
    }
}

TEST(OptionValue, SaysAValueNotUnderstoodWithWhatWasTaken)
{
    LogRecorder::Clear();
    OptionValue::SayIfNotUnderstood("KIT_FRAME_PACING", "fast", true);
    OptionValue::SayIfNotUnderstood("KIT_PRESENT_CHECK", "1", true);
    OptionValue::SayIfNotUnderstood("KIT_PRESENT_CHECK", nullptr, false);
    OptionValue::SayIfNotUnderstood("KIT_PARTIAL_PRESENT", std::string(300, 'y').c_str(), false);
    // Four calls give two entries, because "1" is understood and null is unset.
    ASSERT_EQ(LogRecorder::Entries().size(), 2u);
    EXPECT_EQ(LogRecorder::Entries()[0],
              "KIT_FRAME_PACING is 'fast', which is neither 0 nor 1: taken as 1");
    EXPECT_EQ(LogRecorder::Entries()[1],
              "KIT_PARTIAL_PRESENT is '" + KitLog::Cut(std::string(300, 'y')) +
                  "', which is neither 0 nor 1: taken as 0");
    // The recorder is shared by the tests of a process, so these entries must not stay for the
    // next one.
    LogRecorder::Clear();
}
}
