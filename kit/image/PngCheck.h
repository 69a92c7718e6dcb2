#pragma once
// The kit's own judgement of a file before any decoder sees it: a PNG whose chunks run
// whole, each within the file, from the image header to IEND, and whose header states
// a size within the kit's limit. What passes can be decoded without a read past the end
// and without an allocation larger than the image limit's.

#include <cstddef>
#include <cstdint>
#include <string>

class PngCheck
{
public:
    // The most a PNG chunk may hold, by the format's rule on lengths.
    static constexpr std::uint32_t kMaxChunkBytes = 0x7fffffffu;

    // True when data is such a PNG; false, with reason set to a sentence, otherwise.
    static bool Check(const std::uint8_t* data, std::size_t size, std::string* reason);
};
