#pragma once
// Rendered texts for the web core: one small canvas per distinct text and colour, kept
// on the page's side, so that a frame showing the same texts as the last renders and
// allocates nothing. The least recently used text gives way when the cache is full.

#include "kit/KitCore.h"

#include <cstdint>
#include <string>
#include <vector>

// One rendering: its id on the page's side and its size in pixels.
struct CanvasText
{
    int id;
    int width;
    int height;
};

class CanvasTexts
{
public:
    explicit CanvasTexts(std::size_t capacity);
    CanvasTexts(const CanvasTexts&) = delete;
    CanvasTexts& operator=(const CanvasTexts&) = delete;
    ~CanvasTexts();

    // The rendering of text in colour, rendered on first use.
    CanvasText Get(const char* text, const KitColour& colour);
    // Draws a rendering with its top left corner at (x, y) on the page's canvas.
    static void Draw(const CanvasText& rendering, int x, int y);
    // Drops every rendering.
    void Release();

private:
    struct Entry
    {
        std::string text;
        KitColour colour;
        CanvasText rendering;
        std::uint64_t lastUse;
    };

    std::vector<Entry> entries;
    std::size_t capacity;
    std::uint64_t useCounter = 0;
    int nextId = 1;
};
