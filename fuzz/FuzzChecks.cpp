/*
 * Checks one decode result against the decoder contract and ends the process at the first broken
 * rule. Expect takes the refusal or the image branch by outcome.ok and passes each rule to
 * Require, which returns only when the rule holds, so later checks can rely on earlier ones.
 */
#include "fuzz/FuzzChecks.h"

#include "kit/KitLog.h"
#include "kit/image/ImageDecoder.h"

#include <cstdio>
#include <cstdlib>

namespace
{
// Where the read of every byte goes, so that the compiler keeps the read.
volatile std::uint8_t sink = 0;
}

void FuzzChecks::Require(bool holds, const char* rule, const std::string& detail)
{
    if (holds)
        return;
    std::fprintf(stderr, "fuzz check failed: %s%s%s\n", rule, detail.empty() ? "" : ": ",
                 KitLog::Printable(detail).c_str());
    std::abort();
}

void FuzzChecks::Expect(Outcome& outcome, const char* decoder)
{
    const std::string who(decoder);
    if (!outcome.ok)
    {
        Require(outcome.pixels == nullptr, "a refusal hands over no pixels", who);
        // -1 is what Outcome starts with, so any other value shows that the decoder wrote a size
        // before refusing.
        Require(outcome.width == -1 && outcome.height == -1,
                "a refusal leaves the size untouched", who);
        Require(!outcome.reason.empty(), "a refusal says why", who);
        Require(KitLog::Printable(outcome.reason) == outcome.reason,
                "a refusal's reason is printable text", who + ": " + outcome.reason);
        return;
    }
    Require(outcome.pixels != nullptr, "an image hands over pixels", who);
    // Widened to 64 bits before multiplying, so a huge size cannot overflow and slip under the
    // limit. It also bounds the read loop below.
    Require(outcome.width > 0 && outcome.height > 0 &&
                std::int64_t{outcome.width} * outcome.height <= ImageDecoder::kMaxPixels,
            "an image's size is within the kit's limit",
            who + ": " + std::to_string(outcome.width) + " x " + std::to_string(outcome.height));
    // Every byte read once: AddressSanitizer stops at a buffer smaller than the size.
    const std::size_t bytes =
        static_cast<std::size_t>(outcome.width) * static_cast<std::size_t>(outcome.height) * 4;
    std::uint8_t mix = 0;
    for (std::size_t i = 0; i < bytes; ++i)
        mix = static_cast<std::uint8_t>(mix ^ outcome.pixels[i]);
    sink = mix;
    // The pixels must come from new[]; the null afterwards keeps the caller from releasing them
    // again.
    delete[] outcome.pixels;
    outcome.pixels = nullptr;
}
