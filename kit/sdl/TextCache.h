#pragma once
// Rendered texts, one surface per distinct text and colour, so that a frame
// showing the same texts as the last renders and allocates nothing.

#include "kit/KitCore.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <string>
#include <vector>

class TextCache
{
public:
    explicit TextCache(std::size_t capacity);
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;
    ~TextCache();

    // Opens fontconfig's best match for Arial bold at 12 pixels. False (logged once)
    // when there is no font: texts are then skipped.
    bool Open();
    // Frees every surface, the font and SDL_ttf; Get then returns null.
    void Release();
    // The surface for text in colour, rendered on first use; null without a font or
    // when rendering fails.
    SDL_Surface* Get(const char* text, const KitColour& colour);

private:
    struct Entry
    {
        std::string text;
        KitColour colour;
        SDL_Surface* surface;
        std::uint64_t lastUse;
    };

    TTF_Font* font = nullptr;
    std::vector<Entry> entries;
    std::size_t capacity;
    std::uint64_t useCounter = 0;
};
