/*
 * Counts allocations at two entry points that share no counter: the replaced global operator new,
 * and the wrappers that SDL calls once CountSdlAllocations has installed them. Each path adds to
 * its atomic total and then passes the request on, to the C library or to SDL's original
 * functions. Releases are passed on uncounted, so both totals only grow and a caller measures a
 * stretch of work by subtracting two readings.
 */
#include "bench/AllocationCounter.h"

#include <algorithm>
#include <cstdlib>

// Constant-initialised, so operator new may count before any dynamic initialisation.
std::atomic<std::uint64_t> AllocationCounter::newCalls{0};
std::atomic<std::uint64_t> AllocationCounter::sdlCalls{0};

namespace
{
SDL_malloc_func sdlMalloc = nullptr;
SDL_calloc_func sdlCalloc = nullptr;
SDL_realloc_func sdlRealloc = nullptr;
SDL_free_func sdlFree = nullptr;
}

void AllocationCounter::CountSdlAllocations()
{
    // The originals are fetched first because the wrappers call through these pointers. Asking for
    // SDL's original functions, not the current ones, keeps a second call from storing the
    // wrappers themselves, which would then recurse without end.
    SDL_GetOriginalMemoryFunctions(&sdlMalloc, &sdlCalloc, &sdlRealloc, &sdlFree);
    SDL_SetMemoryFunctions(CountingSdlMalloc, CountingSdlCalloc, CountingSdlRealloc,
                           ForwardingSdlFree);
}

std::uint64_t AllocationCounter::NewCalls()
{
    return newCalls.load();
}

std::uint64_t AllocationCounter::SdlCalls()
{
    return sdlCalls.load();
}

void* AllocationCounter::Allocate(std::size_t size)
{
    // Relaxed order is enough, since the counter guards no other data.
    newCalls.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which operator new would take for exhausted memory, so an empty
    // request asks for one byte.
    return std::malloc(size == 0 ? 1 : size);
}

void* AllocationCounter::AllocateAligned(std::size_t size, std::align_val_t alignment)
{
    newCalls.fetch_add(1, std::memory_order_relaxed);
    const std::size_t align = static_cast<std::size_t>(alignment);
    // Rounds up to a multiple of the alignment, as aligned_alloc expects: 100 bytes at alignment
    // 64 become 163 / 64 * 64 = 128, and 0 bytes become 64.
    const std::size_t rounded = (std::max<std::size_t>(size, 1) + align - 1) / align * align;
    return std::aligned_alloc(align, rounded);
}

void* SDLCALL AllocationCounter::CountingSdlMalloc(std::size_t size)
{
    sdlCalls.fetch_add(1, std::memory_order_relaxed);
    return sdlMalloc(size);
}

void* SDLCALL AllocationCounter::CountingSdlCalloc(std::size_t count, std::size_t size)
{
    sdlCalls.fetch_add(1, std::memory_order_relaxed);
    return sdlCalloc(count, size);
}

void* SDLCALL AllocationCounter::CountingSdlRealloc(void* p, std::size_t size)
{
    sdlCalls.fetch_add(1, std::memory_order_relaxed);
    return sdlRealloc(p, size);
}

void SDLCALL AllocationCounter::ForwardingSdlFree(void* p)
{
    sdlFree(p);
}

void* operator new(std::size_t size)
{
    if (void* p = AllocationCounter::Allocate(size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    // Forwarding to the single-object form keeps an array allocation at one count.
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return AllocationCounter::Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return AllocationCounter::Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    if (void* p = AllocationCounter::AllocateAligned(size, alignment))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return operator new(size, alignment);
}
void operator delete(void* p) noexcept
{
    // Memory from malloc and from aligned_alloc is released by free alike, so every form of delete
    // can do the same.
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
