/*
 * Permits the processor's kernel unconditionally; no processor test is made here.
 */
#include "graphics/BlendKernelChoice.h"

bool BlendKernelChoice::ProcessorKernelAllowed()
{
    return true;
}
