// What libraries print while stderr is diverted comes back as text, and a library that
// prints without end costs no more than the kept bytes.

#include "kit/posix/StderrCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <unistd.h>

namespace
{
TEST(StderrCaptureTest, GivesBackWhatWasPrintedWithoutTrailingBreaks)
{
    StderrCapture capture;
    std::fputs("libpng warning: one\n", stderr);
    const char raw[] = "libpng error: two\r\n";
    ASSERT_EQ(write(STDERR_FILENO, raw, sizeof raw - 1), static_cast<ssize_t>(sizeof raw - 1));
    EXPECT_EQ(capture.Finish(), "libpng warning: one\nlibpng error: two");
    EXPECT_EQ(capture.Finish(), "") << "a second Finish has nothing more";
}

TEST(StderrCaptureTest, KeepsTheFirstBytesOfEndlessOutputWithoutBlocking)
{
    StderrCapture capture;
    const std::string line(99, 'w');
    // Far more than a pipe holds: a writer that blocked would hang the test here.
    constexpr int kLines = 20000;
    for (int i = 0; i < kLines; ++i)
        std::fprintf(stderr, "%s\n", line.c_str());
    const std::string text = capture.Finish();
    const std::string note = "\n(more not kept)";
    ASSERT_GE(text.size(), note.size());
    EXPECT_EQ(text.substr(text.size() - note.size()), note);
    EXPECT_EQ(text.size() - note.size(), StderrCapture::kKeptBytes)
        << "expected the first " << StderrCapture::kKeptBytes << " bytes kept, got "
        << text.size() - note.size();
    EXPECT_EQ(text.substr(0, 100), line + "\n");
    EXPECT_EQ(std::ferror(stderr), 0) << "stderr works again once it is back";
}
}
