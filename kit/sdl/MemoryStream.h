#pragma once
// An SDL_RWops over bytes held in memory for SDL_image. SDL_image hands libpng every
// read as whole and never looks at the count read, so a read past the end would give
// libpng the stale bytes of its last read, again and again. Here a read that comes up
// short is noted and the rest of the caller's buffer is filled with 0xFF bytes, which
// no PNG reader takes for a chunk (a length beyond 2^31, an unknown critical type, a
// failed CRC): the decoder stops with an error at once.

#include <SDL.h>

#include <cstddef>
#include <cstdint>

class MemoryStream
{
public:
    MemoryStream(const std::uint8_t* data, std::size_t size);
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;
    ~MemoryStream();

    // The stream for SDL's calls; null when SDL could not make one. It stays this
    // object's: pass 0 for SDL_image's "free the source" flag.
    SDL_RWops* Ops() const { return ops; }
    // True once a read asked for more than was left.
    bool ReadShort() const { return readShort; }

private:
    static Sint64 Size(SDL_RWops* context);
    static Sint64 Seek(SDL_RWops* context, Sint64 offset, int whence);
    static size_t Read(SDL_RWops* context, void* buffer, size_t size, size_t count);
    static size_t Write(SDL_RWops* context, const void* buffer, size_t size, size_t count);
    static int Close(SDL_RWops* context);

    const std::uint8_t* bytes;
    std::size_t length;
    std::size_t at = 0;
    bool readShort = false;
    SDL_RWops* ops = nullptr;
};
