// Linked into the tests that prove the portable blend kernel exact, in place of the
// program's choice: blits then take the portable kernel on every processor.

#include "graphics/BlendKernelChoice.h"

bool BlendKernelChoice::ProcessorKernelAllowed()
{
    return false;
}
