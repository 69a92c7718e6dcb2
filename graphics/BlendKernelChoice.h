#pragma once
// Whether sprite blits may use the processor's own vector kernel (AVX2) where it has
// one; the portable kernel otherwise. A link-time choice: the program's build links
// BlendKernelChoice.cpp, and a test build that must prove the portable kernel exact on
// any processor links its own definition in its place.

class BlendKernelChoice
{
public:
    static bool ProcessorKernelAllowed();
};
