#pragma once
// One loaded image with the geometry of the animation frames cut from it. Frames
// lie side by side from the image's left edge; frame n covers columns
// n * frameWidth to (n + 1) * frameWidth - 1 and rows 0 to frameHeight - 1.

#include "graphics/C_Rect.h"

#include <cstdint>
#include <memory>

class C_Sprite
{
public:
    C_Sprite(const int& frameCount, const int& frameWidth, const int& frameHeight,
             const bool& hasAlpha);
    C_Sprite(const C_Sprite&) = delete;
    C_Sprite& operator=(const C_Sprite&) = delete;

    // Loads the image through the kit. On failure, or when the frame geometry does not
    // fit the image, tells the user in the kit's message box, releases whatever the kit
    // handed over and returns false.
    bool LoadTexture(const char* fileName);

    // Draws frame `frame` with its top-left corner at (x, y) into a frame buffer of
    // destWidth x destHeight pixels, writing only inside clip. A frame number beyond the
    // last frame, or negative, is set to 0 unless the frame lies wholly outside clip.
    void Blit(std::uint8_t* destination, const int& destWidth, const int& destHeight,
              const int& x, const int& y, const C_Rect& clip, int& frame) const;

    // Copy source rows of source.right - source.left pixels, source.bottom - source.top
    // of them; rows advance by the width of destRect and of imageRect.
    static void BlitOpaque(std::uint8_t* destination, const std::uint8_t* source,
                           const C_Rect& destRect, const C_Rect& imageRect,
                           const C_Rect& sourceRect);
    // The same pixels, blended by the source alpha: d + (((s - d) * a) >> 8) with a
    // floor shift; alpha 0 leaves the pixel, 255 copies blue, green and red. The fourth
    // destination byte keeps its value (the vector path stores it back unchanged).
    static void BlitAlpha(std::uint8_t* destination, const std::uint8_t* source,
                          const C_Rect& destRect, const C_Rect& imageRect,
                          const C_Rect& sourceRect);

    int textureWidth;
    int textureHeight;
    std::unique_ptr<std::uint8_t[]> pixels;
    int frameCount;
    int frameWidth;
    int frameHeight;
    bool hasAlpha;

private:
    // Returns an empty string when every frame that can be drawn lies inside the image,
    // else the reason it does not.
    const char* GeometryProblem() const;
};
