#pragma once
// Every C++ heap allocation of the process and every call of SDL's allocator, counted.
// AllocationCounter.cpp replaces the global operator new and delete in all their
// forms; linking it into a program is what makes NewCalls count.

#include <SDL.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

class AllocationCounter
{
public:
    // Routes SDL's allocator through counting wrappers. They forward to SDL's own
    // allocator, so memory taken before they are installed is freed by the same
    // functions.
    static void CountSdlAllocations();

    // Calls of operator new so far, in any of its forms.
    static std::uint64_t NewCalls();
    // Calls of SDL_malloc, SDL_calloc and SDL_realloc so far, freed or not
    // (SDL_GetNumAllocations counts only those not freed).
    static std::uint64_t SdlCalls();

    // The replaced operator new's allocation, counted; null when out of memory.
    static void* Allocate(std::size_t size);
    static void* AllocateAligned(std::size_t size, std::align_val_t alignment);

private:
    static void* SDLCALL CountingSdlMalloc(std::size_t size);
    static void* SDLCALL CountingSdlCalloc(std::size_t count, std::size_t size);
    static void* SDLCALL CountingSdlRealloc(void* p, std::size_t size);
    static void SDLCALL ForwardingSdlFree(void* p);

    static std::atomic<std::uint64_t> newCalls;
    static std::atomic<std::uint64_t> sdlCalls;
};
