#include "graphics/C_Sprite.h"

#include "kit/KitCore.h"
#include "kit/KitLog.h"

#include <algorithm>
#include <cstring>
#include <string>

C_Sprite::C_Sprite(const int& frameCountValue, const int& frameWidthValue,
                   const int& frameHeightValue, const bool& hasAlphaValue)
    : textureWidth(0),
      textureHeight(0),
      frameCount(frameCountValue),
      frameWidth(frameWidthValue),
      frameHeight(frameHeightValue),
      hasAlpha(hasAlphaValue)
{
}

const char* C_Sprite::GeometryProblem() const
{
    if (frameWidth <= 0 || frameHeight <= 0 || frameCount < 0)
        return "the frame geometry is not positive";
    // frameCount 0 draws frame 0 like frameCount 1.
    const std::int64_t framesWide = std::max(frameCount, 1);
    if (textureHeight < frameHeight || textureWidth < framesWide * frameWidth)
        return "the image is smaller than its frames";
    return "";
}

bool C_Sprite::LoadTexture(const char* fileName)
{
    KitCore* kit = GetKitCore();
    std::uint8_t* loaded = nullptr;
    bool ok = kit && kit->LoadTexture(fileName, &loaded, &textureWidth, &textureHeight);
    // Whatever the kit handed over is owned here from now on, so it is released once.
    pixels.reset(loaded);
    if (ok && *GeometryProblem() != '\0')
    {
        KitLog::Info(std::string("refused the image ") + fileName + ": " + GeometryProblem() +
                     " (" + std::to_string(textureWidth) + " x " +
                     std::to_string(textureHeight) + ")");
        ok = false;
    }
    if (ok)
        return true;
    if (kit)
    {
        const std::string text = std::string("\nLoad error with texture:\n") + fileName;
        kit->UserMessage(text.c_str(), "Texture Load Error", 0, nullptr);
    }
    pixels.reset();
    return false;
}

void C_Sprite::Blit(std::uint8_t* destination, const int& destWidth, const int& destHeight,
                    const int& x, const int& y, const C_Rect& clip, int& frame) const
{
    // 64-bit arithmetic: no sum or product below can overflow for any 32-bit input.
    const std::int64_t fw = frameWidth;
    const std::int64_t fh = frameHeight;
    const std::int64_t left = x;
    const std::int64_t top = y;
    if (left > clip.right || left < clip.left - fw || top > clip.bottom || top < clip.top - fh)
        return;
    if (frame > std::int64_t{frameCount} - 1 || frame < 0)
        frame = 0;

    // The area that may be written: the clip rectangle within the frame buffer.
    const std::int64_t areaLeft = std::max(clip.left, 0);
    const std::int64_t areaRight = std::min(clip.right, destWidth);
    const std::int64_t areaTop = std::max(clip.top, 0);
    const std::int64_t areaBottom = std::min(clip.bottom, destHeight);

    const std::int64_t destLeft = std::max(left, areaLeft);
    const std::int64_t destRight = std::min(left + fw, areaRight);
    const std::int64_t destTop = std::max(top, areaTop);
    const std::int64_t destBottom = std::min(top + fh, areaBottom);
    if (destRight <= destLeft || destBottom <= destTop)
        return;

    const std::int64_t frameOffset = std::int64_t{frame} * fw;
    const C_Rect sourceRect{static_cast<int>(destLeft - left + frameOffset),
                            static_cast<int>(destRight - left + frameOffset),
                            static_cast<int>(destTop - top), static_cast<int>(destBottom - top)};
    const C_Rect destRect{0, destWidth, 0, destHeight};
    const C_Rect imageRect{0, textureWidth, 0, textureHeight};

    std::uint8_t* firstDest =
        destination + (destTop * destWidth + destLeft) * 4;
    const std::uint8_t* firstSource =
        pixels.get() + (std::int64_t{sourceRect.top} * textureWidth + sourceRect.left) * 4;
    if (hasAlpha)
        BlitAlpha(firstDest, firstSource, destRect, imageRect, sourceRect);
    else
        BlitOpaque(firstDest, firstSource, destRect, imageRect, sourceRect);
}

void C_Sprite::BlitOpaque(std::uint8_t* destination, const std::uint8_t* source,
                          const C_Rect& destRect, const C_Rect& imageRect,
                          const C_Rect& sourceRect)
{
    const int rows = sourceRect.bottom - sourceRect.top;
    const int columns = sourceRect.right - sourceRect.left;
    if (rows <= 0 || columns <= 0)
        return;
    const std::size_t destStride = static_cast<std::size_t>(destRect.right - destRect.left) * 4;
    const std::size_t sourceStride =
        static_cast<std::size_t>(imageRect.right - imageRect.left) * 4;
    const std::size_t rowBytes = static_cast<std::size_t>(columns) * 4;
    for (int row = 0; row < rows; ++row)
    {
        std::memcpy(destination, source, rowBytes);
        destination += destStride;
        source += sourceStride;
    }
}

void C_Sprite::BlitAlpha(std::uint8_t* destination, const std::uint8_t* source,
                         const C_Rect& destRect, const C_Rect& imageRect,
                         const C_Rect& sourceRect)
{
    const int rows = sourceRect.bottom - sourceRect.top;
    const int columns = sourceRect.right - sourceRect.left;
    if (rows <= 0 || columns <= 0)
        return;
    const std::size_t destStride = static_cast<std::size_t>(destRect.right - destRect.left) * 4;
    const std::size_t sourceStride =
        static_cast<std::size_t>(imageRect.right - imageRect.left) * 4;
    for (int row = 0; row < rows; ++row)
    {
        std::uint8_t* d = destination;
        const std::uint8_t* s = source;
        for (int column = 0; column < columns; ++column, d += 4, s += 4)
        {
            const int a = s[3];
            if (a == 0)
                continue;
            if (a == 255)
            {
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
                continue;
            }
            for (int channel = 0; channel < 3; ++channel)
            {
                const int dv = d[channel];
                d[channel] = static_cast<std::uint8_t>(dv + (((s[channel] - dv) * a) >> 8));
            }
        }
        destination += destStride;
        source += sourceStride;
    }
}
