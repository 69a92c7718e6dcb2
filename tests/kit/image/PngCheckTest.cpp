// What the kit refuses before any decoder sees a file, and in which words: other
// formats, files that end inside a chunk or before IEND, chunks that claim more than
// the file holds, types that are not letters, headers that state no pixels or too many.

#include "kit/KitLog.h"
#include "kit/image/PngCheck.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<std::uint8_t>;

// Builds small PNG files in memory and compares the verdict and the exact wording of
// PngCheck::Check with a table. Header and Chunk make single chunks, Join puts the signature in
// front of them, and Cut shortens the result to end at a chosen byte. Every length and size goes
// through AppendBigEndian32, the byte order PNG uses, and a false length can be claimed without
// changing the body.
void AppendBigEndian32(Bytes& out, std::uint32_t value)
{
    // The shifts run 24, 16, 8, 0 and the cast keeps the low eight bits, so 0x7fffff00 is appended
    // as 7f ff ff 00.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A chunk with a dummy CRC (the check reads the layout) and an optional false length.
Bytes Chunk(const std::string& type, const Bytes& body, long long claimed = -1)
{
    Bytes out;
    // A negative claim means the true body size. The parameter is wider than 32 bits so that a
    // claim such as 0xffffff00 stays positive and is not taken for the default.
    AppendBigEndian32(out, claimed < 0 ? static_cast<std::uint32_t>(body.size())
                                       : static_cast<std::uint32_t>(claimed));
    for (const char letter : type)
        out.push_back(static_cast<std::uint8_t>(letter));
    for (const std::uint8_t byte : body)
        out.push_back(byte);
    AppendBigEndian32(out, 0);
    return out;
}

Bytes Header(std::uint32_t width, std::uint32_t height)
{
    Bytes body;
    AppendBigEndian32(body, width);
    AppendBigEndian32(body, height);
    // Eight bits per sample and colour type 6 (RGBA), then compression, filter and interlace
    // methods. The body is 13 bytes, so the whole chunk takes 4 + 4 + 13 + 4 = 25.
    body.insert(body.end(), {8, 6, 0, 0, 0});
    return Chunk("IHDR", body);
}

Bytes Join(const std::vector<Bytes>& parts)
{
    // The parts follow the signature unchecked and need not be chunks: one case appends three
    // loose bytes after IEND.
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

Bytes Cut(const Bytes& bytes, std::size_t size)
{
    // The size must not exceed that of the bytes, or the end iterator would lie beyond them.
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
}

TEST(PngCheckTest, WholeFilesPassAndEveryOtherIsRefusedInWords)
{
    const Bytes whole = Join({Header(16, 16), Chunk("tEXt", Bytes(5, 'a')),
                              Chunk("IDAT", Bytes(10, 0)), Chunk("IEND", {})});
    // An IEND chunk without data takes 12 bytes (length, type, CRC), so this is the offset where
    // it starts; a cut at iend + 2 leaves half of its length field.
    const std::size_t iend = whole.size() - 12;
    struct Case
    {
        const char* name;
        Bytes file;
        const char* reason;  // empty: the file passes
    };
    // The second chunk starts at byte 8 + 25 = 33, which is the offset the NUL case reports. A cut
    // at 8 + 25 + 10 = 43 keeps tEXt's length and type and two of its five data bytes. The
    // control-byte case both claims too much and has a bad type: the reason is about the length,
    // and it leaves the type out.
    const Case cases[] = {
        {"a whole file", whole, ""},
        {"bytes after IEND", Join({Header(16, 16), Chunk("IDAT", Bytes(10, 0)), Chunk("IEND", {}),
                                   Bytes(3, 0)}),
         ""},
        {"4096 x 4096, the limit", Join({Header(4096, 4096), Chunk("IEND", {})}), ""},
        {"empty", {}, "cannot decode: not a PNG file (the kit loads PNG images only)"},
        {"a GIF", Bytes{'G', 'I', 'F', '8', '9', 'a', 0xff, 0xff, 0xff, 0xff},
         "cannot decode: not a PNG file (the kit loads PNG images only)"},
        {"the signature alone", Cut(whole, 8), "cannot decode: the file ends before its IEND chunk"},
        {"no IEND", Cut(whole, iend), "cannot decode: the file ends before its IEND chunk"},
        {"cut in a length", Cut(whole, iend + 2), "cannot decode: the file ends inside a chunk's header"},
        {"cut in IEND's CRC", Cut(whole, whole.size() - 1),
         "cannot decode: the file ends inside chunk IEND, which claims 0 bytes"},
        {"cut in the data", Cut(whole, 8 + 25 + 10),
         "cannot decode: the file ends inside chunk tEXt, which claims 5 bytes"},
        {"a length beyond the file",
         Join({Header(1, 1), Chunk("tEXt", Bytes(1, 'a'), 0x7fffff00)}),
         "cannot decode: the file ends inside chunk tEXt, which claims 2147483392 bytes"},
        {"a length beyond 2^32 - 256", Join({Header(1, 1), Chunk("IDAT", Bytes(4, 0), 0xffffff00)}),
         "cannot decode: the file ends inside chunk IDAT, which claims 4294967040 bytes"},
        {"a type of NUL bytes",
         Join({Header(1, 1), Chunk(std::string(4, '\0'), {}), Chunk("IEND", {})}),
         "cannot decode: the chunk at byte 33 has no type of four letters"},
        {"a type of control bytes, cut", Join({Header(1, 1), Chunk("\x1b\x07\xff\x1b", {}, 99)}),
         "cannot decode: the file ends inside a chunk, which claims 99 bytes"},
        {"no header first", Join({Chunk("IDAT", Bytes(4, 0)), Chunk("IEND", {})}),
         "cannot decode: the file does not begin with a PNG image header"},
        {"a short header", Join({Chunk("IHDR", Bytes(8, 1)), Chunk("IEND", {})}),
         "cannot decode: the file does not begin with a PNG image header"},
        {"no pixels", Join({Header(0, 16), Chunk("IEND", {})}),
         "cannot decode: the image header states 0 x 16 pixels"},
        {"4097 x 4096", Join({Header(4097, 4096), Chunk("IEND", {})}),
         "image of 4097 x 4096 pixels is larger than the kit accepts"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        std::string reason;
        const bool passed = PngCheck::Check(test.file.data(), test.file.size(), &reason);
        EXPECT_EQ(passed, *test.reason == '\0') << "reason: " << reason;
        // Compared for accepted files too, so Check must not write a reason when it passes one.
        EXPECT_EQ(reason, test.reason);
        // The type bytes come from the file; an escape byte such as 0x1b must not be copied into
        // the text.
        EXPECT_EQ(KitLog::Printable(reason), reason) << "a reason is printable text";
    }
}
}
