/*
 * Renders texts with one SDL_ttf font and keeps the surfaces for reuse, up to a fixed number. Open
 * must succeed before Get returns anything. Get looks a text up by its words and colour, renders
 * it when it is new, and replaces the least recently used entry once the cache is full.
 */
#include "kit/sdl/TextCache.h"

#include "kit/sdl/FontLocator.h"
#include "kit/KitLog.h"

#include <cstring>

TextCache::TextCache(std::size_t capacityValue) : capacity(capacityValue)
{
    entries.reserve(capacity);
}

TextCache::~TextCache()
{
    Release();
}

// Surfaces and font go before SDL_ttf is shut down. A second call finds nothing left to free.
void TextCache::Release()
{
    for (Entry& entry : entries)
        SDL_FreeSurface(entry.surface);
    entries.clear();
    if (font)
        TTF_CloseFont(font);
    font = nullptr;
    if (TTF_WasInit())
        TTF_Quit();
}

bool TextCache::Open()
{
    if (TTF_Init() != 0)
    {
        KitLog::Info(std::string("text is off: cannot start SDL_ttf: ") + TTF_GetError());
        return false;
    }
    const std::string file = FontLocator::Find("Arial:bold");
    if (file.empty())
    {
        KitLog::Info("text is off: no font found");
        return false;
    }
    font = TTF_OpenFont(file.c_str(), 12);
    if (!font)
    {
        KitLog::Info("text is off: cannot open the font " + file + ": " + TTF_GetError());
        return false;
    }
    return true;
}

// The cache keeps ownership: the surface is valid until a later Get replaces its entry or Release
// runs, so callers must not free it.
SDL_Surface* TextCache::Get(const char* text, const KitColour& colour)
{
    if (!font || !text || *text == '\0')
        return nullptr;
    ++useCounter;
    // The same pass that looks for a match also finds the entry to replace, so a miss needs no
    // second search.
    Entry* oldest = nullptr;
    for (Entry& entry : entries)
    {
        if (std::memcmp(&entry.colour, &colour, sizeof colour) == 0 && entry.text == text)
        {
            entry.lastUse = useCounter;
            return entry.surface;
        }
        if (!oldest || entry.lastUse < oldest->lastUse)
            oldest = &entry;
    }
    const SDL_Color sdlColour{colour.red, colour.green, colour.blue, colour.alpha};
    // Rendering comes before any entry is given up, so a failure leaves the cache as it was.
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text, sdlColour);
    if (!surface)
        return nullptr;
    SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
    if (entries.size() < capacity)
    {
        entries.push_back(Entry{text, colour, surface, useCounter});
        return surface;
    }
    // Full: the least recently used text makes room.
    SDL_FreeSurface(oldest->surface);
    oldest->text = text;
    oldest->colour = colour;
    oldest->surface = surface;
    oldest->lastUse = useCounter;
    return surface;
}
