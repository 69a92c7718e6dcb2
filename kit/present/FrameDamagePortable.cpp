// The damage search's portable kernel: two pixels per 64-bit load, then one compare per
// pixel where a block differs. Every build has it; a browser's module runs it.

#include "kit/present/FrameDamageKernels.h"

namespace FrameDamageScan
{
bool ScanRowPortable(const std::uint8_t* frame, const std::uint8_t* shown, int columns,
                     const std::uint64_t* shownColours, std::uint64_t* frameColours,
                     std::uint64_t* bits)
{
    return ScanBlocks<ScalarKernel>(frame, shown, columns, shownColours, frameColours, bits);
}
}
