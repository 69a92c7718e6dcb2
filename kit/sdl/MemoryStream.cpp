/*
 * Serves SDL_RWops calls from a byte buffer that is not copied, so the caller must keep it alive
 * as long as the stream. The constructor stores the object's address in the ops, and the static
 * callbacks get it back through Owner. Seek and Read share one position, which both keep between 0
 * and length.
 */
#include "kit/sdl/MemoryStream.h"

#include <cstring>

namespace
{
MemoryStream* Owner(SDL_RWops* context)
{
    return static_cast<MemoryStream*>(context->hidden.unknown.data1);
}
}

MemoryStream::MemoryStream(const std::uint8_t* data, std::size_t size) : bytes(data), length(size)
{
    ops = SDL_AllocRW();
    if (!ops)
        return;
    ops->size = Size;
    ops->seek = Seek;
    ops->read = Read;
    ops->write = Write;
    ops->close = Close;
    ops->type = SDL_RWOPS_UNKNOWN;
    ops->hidden.unknown.data1 = this;
}

MemoryStream::~MemoryStream()
{
    // Frees only the ops structure; the bytes stay the caller's.
    if (ops)
        SDL_FreeRW(ops);
}

Sint64 MemoryStream::Size(SDL_RWops* context)
{
    return static_cast<Sint64>(Owner(context)->length);
}

Sint64 MemoryStream::Seek(SDL_RWops* context, Sint64 offset, int whence)
{
    MemoryStream* stream = Owner(context);
    Sint64 base = 0;
    if (whence == RW_SEEK_CUR)
        base = static_cast<Sint64>(stream->at);
    else if (whence == RW_SEEK_END)
        base = static_cast<Sint64>(stream->length);
    else if (whence != RW_SEEK_SET)
        return SDL_SetError("unknown seek origin");
    const Sint64 target = base + offset;
    // The end itself is a legal position: with length 10, target 10 passes and 11 fails.
    // SDL_SetError returns -1, and the position stays where it was.
    if (target < 0 || target > static_cast<Sint64>(stream->length))
        return SDL_SetError("seek outside the image file");
    stream->at = static_cast<std::size_t>(target);
    return target;
}

size_t MemoryStream::Read(SDL_RWops* context, void* buffer, size_t size, size_t count)
{
    MemoryStream* stream = Owner(context);
    if (size == 0 || count == 0)
        return 0;
    const std::size_t left = stream->length - stream->at;
    // Only whole items count: with 10 bytes left, size 4 and count 3, whole is 2, so 8 bytes are
    // copied, 4 are filled with 0xFF and the last 2 stay unread.
    const std::size_t whole = left / size < count ? left / size : count;
    const std::size_t taken = whole * size;
    std::memcpy(buffer, stream->bytes + stream->at, taken);
    stream->at += taken;
    if (whole < count)
    {
        stream->readShort = true;
        // The caller's buffer holds count * size bytes, so the rest fits it.
        std::memset(static_cast<std::uint8_t*>(buffer) + taken, 0xff, (count - whole) * size);
    }
    return whole;
}

size_t MemoryStream::Write(SDL_RWops*, const void*, size_t, size_t)
{
    SDL_SetError("the image file is read only");
    return 0;
}

int MemoryStream::Close(SDL_RWops*)
{
    // The ops are left alone here because the destructor frees them.
    return 0;
}
