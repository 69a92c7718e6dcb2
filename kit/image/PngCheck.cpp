/*
 * Walks a PNG's chunks up to IEND and turns the first fault found into a sentence. Check takes
 * chunks from PngChunks, tests each one's type and length and passes the first to CheckHeader;
 * when the walk ends, the reason it stopped decides the result. Stored CRCs are not compared here,
 * and bytes after IEND are not looked at.
 */
#include "kit/image/PngCheck.h"

#include "kit/image/ImageDecoder.h"
#include "kit/image/PngChunks.h"

namespace
{
// The header: 13 bytes, a size within the kit's limit.
bool CheckHeader(const PngChunks::Chunk& header, std::string* reason)
{
    // The length test also guards the reads below, which take the header's first eight data bytes.
    if (!PngChunks::IsType(header, "IHDR") || header.length != 13)
    {
        *reason = "cannot decode: the file does not begin with a PNG image header";
        return false;
    }
    // Both sizes are below 2^32, so their product fits 64 unsigned bits (not signed).
    const std::uint64_t width = PngChunks::ReadBigEndian32(header.data);
    const std::uint64_t height = PngChunks::ReadBigEndian32(header.data + 4);
    // 5000 x 4000 is 20000000 pixels, over the limit of 16777216. A zero side makes the product 0,
    // passes here and is caught by the next test.
    if (width * height > static_cast<std::uint64_t>(ImageDecoder::kMaxPixels))
    {
        *reason = "image of " + std::to_string(width) + " x " + std::to_string(height) +
                  " pixels is larger than the kit accepts";
        return false;
    }
    if (width == 0 || height == 0)
    {
        *reason = "cannot decode: the image header states " + std::to_string(width) + " x " +
                  std::to_string(height) + " pixels";
        return false;
    }
    return true;
}
}

bool PngCheck::Check(const std::uint8_t* data, std::size_t size, std::string* reason)
{
    PngChunks chunks(data, size);
    PngChunks::Chunk chunk{};
    bool first = true;
    while (chunks.Next(&chunk))
    {
        // Offset already points past this chunk, so its data and the 12 bytes of length, type and
        // CRC are taken off: for the first chunk, 33 - 13 - 12 = 8.
        if (!PngChunks::HasLetterType(chunk.type))
        {
            *reason = "cannot decode: the chunk at byte " + std::to_string(chunks.Offset() -
                                                                           chunk.length - 12) +
                      " has no type of four letters";
            return false;
        }
        if (chunk.length > kMaxChunkBytes)
        {
            *reason = "cannot decode: " + PngChunks::Named(chunk.type) + " claims " +
                      std::to_string(chunk.length) + " bytes, more than a PNG chunk may hold";
            return false;
        }
        if (first && !CheckHeader(chunk, reason))
            return false;
        first = false;
    }
    // Stopped has a meaning only now that Next has returned false; reaching IEND is the one way to
    // pass.
    switch (chunks.Stopped())
    {
    case PngChunks::Stop::Iend:
        return true;
    case PngChunks::Stop::NotPng:
        *reason = "cannot decode: not a PNG file (the kit loads PNG images only)";
        return false;
    case PngChunks::Stop::EndsBetweenChunks:
        *reason = "cannot decode: the file ends before its IEND chunk";
        return false;
    case PngChunks::Stop::EndsInChunkHeader:
        *reason = "cannot decode: the file ends inside a chunk's header";
        return false;
    case PngChunks::Stop::LengthBeyondFile:
        // Leaves for the message below, the only one that may use CutType, which is null for other
        // stops.
        break;
    }
    // The chunk's length, type, data and CRC do not all fit what is left.
    *reason = "cannot decode: the file ends inside " + PngChunks::Named(chunks.CutType()) +
              ", which claims " + std::to_string(chunks.CutLength()) + " bytes";
    return false;
}
