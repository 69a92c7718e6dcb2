/*
 * Builds a whole PNG in memory and writes it to disk in one go. Write checks the sample count,
 * puts a filter byte before each row, compresses the rows with zlib and wraps the result in chunks
 * through PutChunk. WriteBgra reorders its pixels and hands them to Write. Nothing is opened on
 * disk until the image has been packed, so a wrong sample count leaves an existing file untouched.
 */
#include "tests/support/PngWriter.h"

#include <zlib.h>

#include <cstdio>

namespace
{
void PutBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value >> 24));
    out.push_back(static_cast<std::uint8_t>(value >> 16));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

void PutChunk(std::vector<std::uint8_t>& out, const char* kind,
              const std::vector<std::uint8_t>& data)
{
    PutBigEndian32(out, static_cast<std::uint32_t>(data.size()));
    // Type and data are joined first because the CRC runs over both; the length stays outside it.
    std::vector<std::uint8_t> body(kind, kind + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    PutBigEndian32(out, static_cast<std::uint32_t>(
                            crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

int Channels(PngWriter::ColourType type)
{
    switch (type)
    {
    case PngWriter::ColourType::Grey: return 1;
    case PngWriter::ColourType::Rgb: return 3;
    // A palette pixel is a single index, whatever the colours in PLTE.
    case PngWriter::ColourType::Palette: return 1;
    case PngWriter::ColourType::GreyAlpha: return 2;
    case PngWriter::ColourType::Rgba: return 4;
    }
    return 4;
}
}

bool PngWriter::Write(const std::string& path, int width, int height, ColourType colourType,
                      int bitDepth, const std::vector<std::uint8_t>& samples,
                      const std::vector<std::uint8_t>& palette,
                      const std::vector<std::uint8_t>& transparency)
{
    // Rows are padded to whole bytes: 5 Grey pixels at bit depth 1 take (5 + 7) / 8 = 1 byte, and
    // 3 Rgb pixels at 16 take (144 + 7) / 8 = 18.
    const std::size_t rowBytes =
        (static_cast<std::size_t>(width) * static_cast<std::size_t>(Channels(colourType)) *
             static_cast<std::size_t>(bitDepth) + 7) / 8;
    if (samples.size() != rowBytes * static_cast<std::size_t>(height))
        return false;
    std::vector<std::uint8_t> raw;
    for (int row = 0; row < height; ++row)
    {
        // Filter type 0: the row's bytes follow unchanged.
        raw.push_back(0);
        const auto start = samples.begin() + static_cast<std::ptrdiff_t>(
                                                 rowBytes * static_cast<std::size_t>(row));
        raw.insert(raw.end(), start, start + static_cast<std::ptrdiff_t>(rowBytes));
    }
    // compressBound gives the worst case; compress then sets packedSize to the bytes really used,
    // and the resize below drops the rest.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size())) != Z_OK)
        return false;
    packed.resize(packedSize);

    std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> header;
    PutBigEndian32(header, static_cast<std::uint32_t>(width));
    PutBigEndian32(header, static_cast<std::uint32_t>(height));
    header.push_back(static_cast<std::uint8_t>(bitDepth));
    header.push_back(static_cast<std::uint8_t>(colourType));
    // Deflate compression, the standard filter method and no interlacing.
    header.insert(header.end(), {0, 0, 0});
    PutChunk(file, "IHDR", header);
    // The format wants PLTE before tRNS, and both before IDAT.
    if (!palette.empty())
        PutChunk(file, "PLTE", palette);
    if (!transparency.empty())
        PutChunk(file, "tRNS", transparency);
    PutChunk(file, "IDAT", packed);
    PutChunk(file, "IEND", {});

    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    // fclose comes first in the condition so that it runs even after a short write; its result
    // counts because buffered bytes may reach the disk only then.
    return std::fclose(out) == 0 && written;
}

bool PngWriter::WriteBgra(const std::string& path, int width, int height,
                          const std::vector<std::uint8_t>& bgra)
{
    std::vector<std::uint8_t> rgba(bgra.size());
    // Swaps blue and red: 10, 20, 30, 255 becomes 30, 20, 10, 255. The size is kept, so Write
    // still refuses a wrong length.
    for (std::size_t i = 0; i + 3 < bgra.size(); i += 4)
    {
        rgba[i] = bgra[i + 2];
        rgba[i + 1] = bgra[i + 1];
        rgba[i + 2] = bgra[i];
        rgba[i + 3] = bgra[i + 3];
    }
    return Write(path, width, height, ColourType::Rgba, 8, rgba);
}
