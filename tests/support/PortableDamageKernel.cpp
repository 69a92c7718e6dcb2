// Linked into the tests that prove the portable damage search and frame scaling exact, in
// place of the kit's choice: both then take their portable kernels on every processor.

#include "kit/present/DamageKernelChoice.h"

bool DamageKernelChoice::ProcessorKernelsAllowed()
{
    return false;
}
