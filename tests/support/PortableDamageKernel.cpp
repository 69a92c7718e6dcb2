// Linked into the tests that prove the portable damage search exact, in place of the
// kit's choice: the search then takes the portable kernel on every processor.

#include "kit/present/DamageKernelChoice.h"

bool DamageKernelChoice::ProcessorKernelsAllowed()
{
    return false;
}
