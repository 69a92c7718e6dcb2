/*
 * Walks a PNG from its signature to IEND and holds running totals against limits before each
 * chunk's data is brought into memory. Read is the loop: Append grows the caller's vector, Skip
 * moves past what is left out, and the first chunk's header sets the limit for image data through
 * ImageDataBudget. The file must stand at its start, since everything is read in sequence. A true
 * result means only that no limit was broken and no read failed; the bytes may still be a cut or
 * malformed file.
 */
#include "kit/image/PngFile.h"

#include "kit/image/ImageDecoder.h"
#include "kit/image/PngChunks.h"

#include <cstring>

namespace
{
constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Appends up to count bytes from file to bytes; the count appended.
std::size_t Append(std::FILE* file, std::size_t count, std::vector<std::uint8_t>* bytes)
{
    const std::size_t before = bytes->size();
    bytes->resize(before + count);
    const std::size_t got = std::fread(bytes->data() + before, 1, count, file);
    // Cut back to what arrived, so a short read leaves no zero padding. Either resize may move the
    // storage, so pointers into the vector do not outlive a call.
    bytes->resize(before + got);
    return got;
}

// Moves on count bytes without reading them, in steps that fit a long everywhere.
bool Skip(std::FILE* file, std::uint64_t count)
{
    // A 32-bit long holds 2^30. The longest chunk with its CRC, 2147483651 bytes, takes two full
    // steps and one of 3.
    constexpr std::uint64_t kStep = std::uint64_t{1} << 30;
    for (; count > 0;)
    {
        const std::uint64_t step = count < kStep ? count : kStep;
        if (std::fseek(file, static_cast<long>(step), SEEK_CUR) != 0)
            return false;
        count -= step;
    }
    return true;
}

bool IsType(const std::uint8_t* type, const char* name)
{
    return std::memcmp(type, name, 4) == 0;
}
}

std::uint64_t PngFile::ImageDataBudget(std::uint32_t width, std::uint32_t height,
                                       std::uint8_t bitDepth, std::uint8_t colourType)
{
    // Colour type 6 and unknown types count as four channels, so a strange header gets the largest
    // budget.
    std::uint64_t channels = 4;
    switch (colourType)
    {
    case 0:
    case 3: channels = 1; break;
    case 2: channels = 3; break;
    case 4: channels = 2; break;
    default: break;
    }
    const std::uint64_t depth = bitDepth >= 1 && bitDepth <= 16 ? bitDepth : 16;
    // A filter byte a row, and up to seven passes' rows when interlaced.
    const std::uint64_t rowBytes = (std::uint64_t{width} * channels * depth + 7) / 8 + 1;
    // For 100 x 50 at 8 bits and colour type 2, a row is 301 bytes, raw is 15050 + 350 = 15400,
    // and the budget is 30800 + 65536 = 96336. Extreme sizes could wrap these products; Read
    // bounds width times height first.
    const std::uint64_t raw = rowBytes * height + std::uint64_t{height} * 7;
    return raw * 2 + kImageDataSlack;
}

bool PngFile::Read(std::FILE* file, std::int64_t fileSize, std::vector<std::uint8_t>* bytes,
                   std::string* reason)
{
    bytes->clear();
    const auto readError = [&] {
        *reason = "cannot read the file";
        return false;
    };
    // A plain end of file leaves ferror clear and returns true with the bytes so far; only a real
    // read error reaches readError.
    if (Append(file, sizeof kSignature, bytes) < sizeof kSignature ||
        std::memcmp(bytes->data(), kSignature, sizeof kSignature) != 0)
        return !std::ferror(file) || readError();
    std::uint64_t imageDataBudget = 0;
    std::uint64_t imageData = 0;
    std::uint64_t ancillary = 0;
    // Counts the position in the file, which runs ahead of bytes->size() once a chunk has been
    // skipped.
    std::uint64_t read = sizeof kSignature;
    for (bool first = true;; first = false)
    {
        const std::size_t chunkStart = bytes->size();
        if (Append(file, 8, bytes) < 8)
            return !std::ferror(file) || readError();
        const std::uint8_t* head = bytes->data() + chunkStart;
        const std::uint32_t length = PngChunks::ReadBigEndian32(head);
        std::uint8_t type[4];
        // Copied out because the later Append may reallocate the vector, and the type is still
        // needed for the IEND test.
        std::memcpy(type, head + 4, 4);
        read += 8;
        // Left to PngCheck: a type that is no letters, a length beyond the format's, a
        // chunk that claims more than the file holds, a first chunk that is no header.
        if (!PngChunks::HasLetterType(type) || length > 0x7fffffffu ||
            static_cast<std::int64_t>(read + length + 4) > fileSize ||
            (first && (!IsType(type, "IHDR") || length != 13)))
            return true;
        const bool critical = (type[0] & 0x20) == 0;
        if (IsType(type, "IDAT"))
        {
            // Summed over all IDAT chunks, so splitting the data does not raise the limit.
            imageData += length;
            if (imageData > imageDataBudget)
            {
                *reason = "cannot decode: the image data runs past " +
                          std::to_string(imageDataBudget) +
                          " bytes, more than an image of the size its header states needs";
                return false;
            }
        }
        else if (!first)
        {
            ancillary += length;
            // With 6 MiB kept, a 3 MiB chunk is skipped and its length taken off again, so a later
            // 1 MiB chunk still fits.
            if (ancillary > kAncillaryBytes && !critical)
            {
                // Passed over unread: no decoder needs it to show the image.
                ancillary -= length;
                // Drops the eight header bytes already appended, so the kept chunks stay adjacent.
                bytes->resize(chunkStart);
                read += std::uint64_t{length} + 4;
                if (!Skip(file, std::uint64_t{length} + 4))
                    return readError();
                continue;
            }
            if (ancillary > kAncillaryBytes)
            {
                *reason = "cannot decode: " + PngChunks::Named(type) + " claims " +
                          std::to_string(length) + " bytes, more than the kit reads besides the "
                          "image data";
                return false;
            }
        }
        if (read + length + 4 > static_cast<std::uint64_t>(ImageDecoder::kMaxFileBytes))
        {
            *reason = "cannot decode: the file's chunks run past " +
                      std::to_string(ImageDecoder::kMaxFileBytes) +
                      " bytes, more than the kit reads of a file";
            return false;
        }
        if (Append(file, std::size_t{length} + 4, bytes) < std::size_t{length} + 4)
            return !std::ferror(file) || readError();
        read += std::uint64_t{length} + 4;
        if (first)
        {
            const std::uint8_t* header = bytes->data() + chunkStart + 8;
            const std::uint64_t width = PngChunks::ReadBigEndian32(header);
            const std::uint64_t height = PngChunks::ReadBigEndian32(header + 4);
            // Left to PngCheck: a size beyond the limit, or none.
            if (width == 0 || height == 0 ||
                width * height > static_cast<std::uint64_t>(ImageDecoder::kMaxPixels))
                return true;
            imageDataBudget = ImageDataBudget(static_cast<std::uint32_t>(width),
                                              static_cast<std::uint32_t>(height), header[8],
                                              header[9]);
        }
        if (IsType(type, "IEND"))
            return true;
    }
}
