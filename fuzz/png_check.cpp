// The kit's checks alone: PngCheck, the critical chunks' CRC check and PngTraits. What
// PngCheck accepts must be a PNG whose chunk walk ends at IEND, each chunk within the
// data; a refusal must say why in printable words.

#include "fuzz/FuzzChecks.h"
#include "kit/KitLog.h"
#include "kit/image/PngCheck.h"
#include "kit/image/PngChunks.h"
#include "kit/image/PngTraits.h"
#include "kit/image/StbDecoder.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string reason;
    const bool accepted = PngCheck::Check(data, size, &reason);
    if (!accepted)
    {
        FuzzChecks::Require(!reason.empty(), "PngCheck says why it refuses");
        FuzzChecks::Require(KitLog::Printable(reason) == reason,
                            "PngCheck's reason is printable text", reason);
    }
    else
    {
        PngChunks chunks(data, size);
        PngChunks::Chunk chunk{};
        std::size_t count = 0;
        while (chunks.Next(&chunk))
        {
            FuzzChecks::Require(chunk.data >= data && chunk.data + chunk.length + 4 <= data + size,
                                "every chunk of an accepted file lies within it");
            FuzzChecks::Require(count > 0 || PngChunks::IsType(chunk, "IHDR"),
                                "an accepted file begins with IHDR");
            ++count;
        }
        FuzzChecks::Require(chunks.Stopped() == PngChunks::Stop::Iend,
                            "the walk of an accepted file ends at IEND");
    }
    std::string crcReason;
    if (!StbDecoder::CheckChunks(data, size, &crcReason))
        FuzzChecks::Require(!crcReason.empty() && KitLog::Printable(crcReason) == crcReason,
                            "the CRC check says why in printable words", crcReason);
    PngTraits::DecodedExactlyByWic(data, size);
    PngTraits::DecodedExactlyBySdlImage(data, size);
    return 0;
}
