#pragma once
// Rendered texts for the web core: one small canvas per distinct text and colour, kept
// on the page's side, so that a frame showing the same texts as the last renders and
// allocates nothing. The least recently used text gives way when the cache is full.

#include "kit/KitCore.h"

#include <cstdint>
#include <string>
#include <vector>

class CanvasTexts
{
public:
    explicit CanvasTexts(std::size_t capacity);
    CanvasTexts(const CanvasTexts&) = delete;
    CanvasTexts& operator=(const CanvasTexts&) = delete;
    ~CanvasTexts();

    // The id of the rendering of text in colour, rendered on first use.
    int Get(const char* text, const KitColour& colour);
    // Draws rendering id with its top left corner at (x, y) on the page's canvas.
    static void Draw(int id, int x, int y);
    // Drops every rendering.
    void Release();

private:
    struct Entry
    {
        std::string text;
        KitColour colour;
        int id;
        std::uint64_t lastUse;
    };

    std::vector<Entry> entries;
    std::size_t capacity;
    std::uint64_t useCounter = 0;
    int nextId = 1;
};
