#pragma once
// Rendered texts, one rendering per distinct text and colour, so that a frame showing
// the same texts as the last renders and allocates nothing; when the cache is full the
// least recently used text gives way. Each core brings its own renderer:
//
//     class Renderer
//     {
//         using Handle = ...;                  // a surface, a canvas's id and size
//         static constexpr Handle kNone = ...; // what a failed rendering gives
//         Handle Render(const char* text, const KitColour& colour);
//         void Free(const Handle& handle);
//     };
//
// The cache makes its renderer itself and frees every rendering before the renderer goes.

#include "kit/KitCore.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

template <typename Renderer>
class TextCache
{
public:
    using Handle = typename Renderer::Handle;

    explicit TextCache(std::size_t capacityValue)
        : capacity(capacityValue > 0 ? capacityValue : 1)
    {
        entries.reserve(capacity);
    }
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;
    ~TextCache() { Release(); }

    // The rendering of text in colour, made on first use; Renderer::kNone for an empty
    // text or when the renderer fails.
    Handle Get(const char* text, const KitColour& colour)
    {
        if (!text || *text == '\0')
            return Renderer::kNone;
        ++useCounter;
        Entry* oldest = nullptr;
        for (Entry& entry : entries)
        {
            if (std::memcmp(&entry.colour, &colour, sizeof colour) == 0 && entry.text == text)
            {
                entry.lastUse = useCounter;
                return entry.handle;
            }
            if (!oldest || entry.lastUse < oldest->lastUse)
                oldest = &entry;
        }
        const Handle handle = renderer.Render(text, colour);
        if (handle == Renderer::kNone)
            return Renderer::kNone;
        if (entries.size() < capacity)
        {
            entries.push_back(Entry{text, colour, handle, useCounter});
            return handle;
        }
        // Full: the least recently used text makes room, its string's storage reused.
        renderer.Free(oldest->handle);
        ++letGo;
        oldest->text = text;
        oldest->colour = colour;
        oldest->handle = handle;
        oldest->lastUse = useCounter;
        return handle;
    }

    // Frees every rendering.
    void Release()
    {
        for (const Entry& entry : entries)
            renderer.Free(entry.handle);
        entries.clear();
    }

    Renderer& GetRenderer() { return renderer; }
    std::size_t Size() const { return entries.size(); }
    // How many renderings the cache has let go to make room: a handle of one may come
    // back for another text.
    std::uint64_t LetGo() const { return letGo; }

private:
    struct Entry
    {
        std::string text;
        KitColour colour;
        Handle handle;
        std::uint64_t lastUse;
    };

    Renderer renderer;
    std::vector<Entry> entries;
    std::size_t capacity;
    std::uint64_t useCounter = 0;
    std::uint64_t letGo = 0;
};
