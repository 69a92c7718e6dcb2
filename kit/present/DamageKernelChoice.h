#pragma once
// Whether the search for changed pixels and the frame's scaling (FrameScaler) may use the
// processor's own vector kernels (SSE2, AVX2); the portable kernels, the ones a browser's
// module runs, otherwise. A link-time choice: the kit's build links DamageKernelChoice.cpp,
// and a test build that must prove the portable kernels exact on any processor links its
// own definition in its place.

class DamageKernelChoice
{
public:
    static bool ProcessorKernelsAllowed();
};
