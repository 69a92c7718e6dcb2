// Linked into the tests that prove the portable damage search and scaler rows exact, in
// place of the kit's choice: they then take the portable kernels on every processor.

#include "kit/present/DamageKernelChoice.h"

bool DamageKernelChoice::ProcessorKernelsAllowed()
{
    return false;
}
