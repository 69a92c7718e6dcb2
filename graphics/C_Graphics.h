#pragma once
// The one object that knows the frame buffer and owns every loaded sprite.
// Pixels are 4 bytes in memory order blue, green, red, alpha; rows without gaps.

#include "graphics/C_DrawRecord.h"
#include "graphics/C_Rect.h"
#include "graphics/C_Sprite.h"

#include <cstdint>
#include <memory>
#include <vector>

class C_Graphics
{
public:
    // Creates the single instance unless one exists (then the arguments are ignored).
    static void Create(const int& width, const int& height);
    // Null before Create and after the instance is destroyed.
    static C_Graphics* GetInstance();
    // Destroys the single instance, if there is one.
    static void Destroy();

    C_Graphics(const int& width, const int& height);
    C_Graphics(const C_Graphics&) = delete;
    C_Graphics& operator=(const C_Graphics&) = delete;
    ~C_Graphics();

    // Fills the frame buffer with the colour. When the buffer, its size and the colour
    // are those of the last clear, only the rectangles drawn since are filled: the
    // buffer then holds what filling it all would give.
    void ClearScreen(const std::uint8_t& red, const std::uint8_t& green, const std::uint8_t& blue);
    // Hands the text to the kit, which draws it over the shown frame.
    void DrawText(const int& x, const int& y, const char* text, const std::uint8_t& red,
                  const std::uint8_t& green, const std::uint8_t& blue, const std::uint8_t& alpha);

    // Loads an image into a new sprite. True: spriteIndex is its index in sprites.
    // False: the user was told, nothing was added and spriteIndex is untouched.
    bool AddSprite(const char* fileName, int& spriteIndex, const int& frameCount,
                   const int& frameWidth, const int& frameHeight, const bool& hasAlpha);
    // Draws one frame of a sprite with its top-left corner at (x, y), clipped to clip.
    void DrawSprite(const int& spriteIndex, const int& x, const int& y, const C_Rect& clip,
                    int& frame);
    // Tells the kit where the frame buffer changed since the last report (the first
    // time: all of it); the render pass calls it once per frame.
    void ReportChanges();
    // Pixels were written into screen inside rect by anything but ClearScreen and
    // DrawSprite: the next clear and the next report take them in.
    void MarkDrawn(const KitRect& rect);

    int width;
    int height;
    std::uint8_t* screen;
    std::vector<std::unique_ptr<C_Sprite>> sprites;

private:
    // Fills rect (inside the frame buffer) with the colour, as the whole clear would.
    void FillRect(const KitRect& rect, std::uint8_t red, std::uint8_t green, std::uint8_t blue);

    static C_Graphics* instance;
    C_DrawRecord record;
    KitRect changes[C_DrawRecord::kMaxChanges] = {};
};
