/*
 * Lets the search for changes use the processor's vector kernels.
 */
#include "kit/present/DamageKernelChoice.h"

bool DamageKernelChoice::ProcessorKernelsAllowed()
{
    return true;
}
