/*
 * Copies a row through its column map one pixel at a time, and picks the copy that widened rows
 * use.
 */
#include "kit/present/FrameScalerRows.h"

#include "kit/present/DamageKernelChoice.h"

namespace FrameScalerRows
{
void Portable(const std::uint32_t* in, std::uint32_t* out, const int* columns, int count, int)
{
    for (int x = 0; x < count; ++x)
        out[x] = in[columns[x]];
}

namespace
{
RowFunction ChooseWidening()
{
#if defined(FRAME_SCALER_AVX2)
    if (DamageKernelChoice::Avx2())
        return Avx2;
#endif
    return Portable;
}
}

RowFunction Widening()
{
    // Initialised on the first call only, so later calls skip the processor test.
    static const RowFunction chosen = ChooseWidening();
    return chosen;
}
}
