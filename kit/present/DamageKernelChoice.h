#pragma once
// Whether the search for changed pixels and the scaler's row copy may use the processor's
// own vector kernels (SSE2, AVX2); the portable kernels, the ones a browser's module
// runs, otherwise. A link-time choice: the kit's build links DamageKernelChoice.cpp, and
// a test build that must prove the portable kernels exact on any processor links its own
// definition in its place.

class DamageKernelChoice
{
public:
    static bool ProcessorKernelsAllowed();

    // Whether an AVX2 kernel built beside a portable one (GCC and Clang on x86-64) may
    // run: the processor's kernels are allowed, and the processor has AVX2.
    static bool Avx2()
    {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
        if (!ProcessorKernelsAllowed())
            return false;
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2");
#else
        return false;
#endif
    }
};
