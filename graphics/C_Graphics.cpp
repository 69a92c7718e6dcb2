/*
 * Clears and draws into a frame buffer it does not own, and tells the record about every write so
 * that later clears and reports can be small. A frame runs ClearScreen, then DrawSprite calls,
 * then ReportChanges, which hands the changed rectangles to the kit. The constructor leaves screen
 * null: it must point at width * height * 4 bytes before anything is cleared or drawn. Text
 * bypasses both the buffer and the record.
 */
#include "graphics/C_Graphics.h"

#include "kit/KitCore.h"

#include <algorithm>
#include <cstring>

C_Graphics* C_Graphics::instance = nullptr;

void C_Graphics::Create(const int& width, const int& height)
{
    if (!instance)
        instance = new C_Graphics(width, height);
}

C_Graphics* C_Graphics::GetInstance()
{
    return instance;
}

void C_Graphics::Destroy()
{
    // Deleting null does nothing, so a second call is harmless; the destructor resets the pointer.
    delete instance;
}

C_Graphics::C_Graphics(const int& widthValue, const int& heightValue)
    : width(widthValue), height(heightValue), screen(nullptr)
{
}

C_Graphics::~C_Graphics()
{
    // Sprites go in list order, each with its pixels; the frame buffer is the kit's.
    for (auto& sprite : sprites)
        sprite.reset();
    sprites.clear();
    // An object built directly, outside Create, must not clear the pointer to the shared one.
    if (instance == this)
        instance = nullptr;
}

void C_Graphics::ClearScreen(const std::uint8_t& red, const std::uint8_t& green,
                             const std::uint8_t& blue)
{
    // Asked before record.Cleared, which overwrites the values compared and empties the list of
    // rectangles filled below.
    const bool partly = record.CanClearPartly(screen, width, height, red, green, blue);
    if (partly)
    {
        for (int index = 0; index < record.DrawCount(); ++index)
            FillRect(record.DrawnRect(index), red, green, blue);
    }
    else
        FillRect(KitRect{0, 0, width, height}, red, green, blue);
    record.Cleared(screen, width, height, red, green, blue, partly);
}

void C_Graphics::FillRect(const KitRect& rect, std::uint8_t red, std::uint8_t green,
                          std::uint8_t blue)
{
    if (rect.width <= 0 || rect.height <= 0)
        return;
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    std::uint8_t* first = screen + static_cast<std::size_t>(rect.y) * stride +
                          static_cast<std::size_t>(rect.x) * 4;
    // Whole rows lie end to end: the rectangle is then one run of bytes.
    const bool wholeRows = rect.width == width;
    const std::size_t rowBytes = static_cast<std::size_t>(rect.width) * 4;
    // On a 640 x 480 buffer a whole clear is one run of 1,228,800 bytes, while a 100 x 50
    // rectangle is 50 runs of 400 bytes, each starting 2,560 bytes after the last.
    const std::size_t runBytes = wholeRows ? rowBytes * static_cast<std::size_t>(rect.height)
                                           : rowBytes;
    const int runs = wholeRows ? 1 : rect.height;
    // Black thus leaves alpha 0, whereas the path for other colours writes 255. Partial and whole
    // clears both come through here, so they agree on alpha.
    if (red == green && green == blue)
    {
        // A grey level is the same byte everywhere, alpha included: bulk fills.
        for (int run = 0; run < runs; ++run, first += stride)
            std::memset(first, red, runBytes);
        return;
    }
    const std::uint8_t memoryOrder[4] = {blue, green, red, 255};
    std::uint32_t pixel;
    // Copying the bytes keeps the blue, green, red, alpha order whatever the processor's byte
    // order.
    std::memcpy(&pixel, memoryOrder, 4);
    const std::size_t runPixels = runBytes / 4;
    for (int run = 0; run < runs; ++run, first += stride)
    {
        for (std::size_t i = 0; i < runPixels; ++i)
            std::memcpy(first + i * 4, &pixel, 4);
    }
}

void C_Graphics::DrawText(const int& x, const int& y, const char* text, const std::uint8_t& red,
                          const std::uint8_t& green, const std::uint8_t& blue,
                          const std::uint8_t& alpha)
{
    const KitColour colour{blue, green, red, alpha};
    if (KitCore* kit = GetKitCore())
        kit->RenderText(x, y, colour, text);
}

bool C_Graphics::AddSprite(const char* fileName, int& spriteIndex, const int& frameCount,
                           const int& frameWidth, const int& frameHeight, const bool& hasAlpha)
{
    // The sprite joins the list only after loading; on failure it is freed on return and existing
    // indices keep their meaning.
    auto sprite = std::make_unique<C_Sprite>(frameCount, frameWidth, frameHeight, hasAlpha);
    if (!sprite->LoadTexture(fileName))
        return false;
    sprites.push_back(std::move(sprite));
    spriteIndex = static_cast<int>(sprites.size()) - 1;
    return true;
}

void C_Graphics::DrawSprite(const int& spriteIndex, const int& x, const int& y,
                            const C_Rect& clip, int& frame)
{
    // The index is not checked: it must be one that AddSprite gave.
    const C_Sprite& sprite = *sprites[static_cast<std::size_t>(spriteIndex)];
    sprite.Blit(screen, width, height, x, y, clip, frame);
    // The pixels the blit may have written: the frame's place within the clip rectangle
    // and the frame buffer, in 64 bits as the blit works them out.
    const std::int64_t left = std::max<std::int64_t>({x, clip.left, 0});
    // A 32-wide frame at x = -10, with the clip starting at 0, gives left 0 and right 22, so 22
    // columns are recorded. Adding in 64 bits keeps an x near the int limit from overflowing.
    const std::int64_t right =
        std::min<std::int64_t>({std::int64_t{x} + sprite.frameWidth, clip.right, width});
    const std::int64_t top = std::max<std::int64_t>({y, clip.top, 0});
    const std::int64_t bottom =
        std::min<std::int64_t>({std::int64_t{y} + sprite.frameHeight, clip.bottom, height});
    // A sprite wholly outside is not recorded, which keeps the record's rectangles non-empty and
    // saves its limited room.
    if (right <= left || bottom <= top)
        return;
    const KitRect rect{static_cast<int>(left), static_cast<int>(top),
                       static_cast<int>(right - left), static_cast<int>(bottom - top)};
    record.Drew(C_DrawRecord::Draw{spriteIndex, x, y, frame, rect});
}

void C_Graphics::MarkDrawn(const KitRect& rect)
{
    // Trimmed to the buffer because the next partial clear fills this rectangle without clipping:
    // x = -5 with width 20 becomes columns 0 to 14.
    const int left = std::max(rect.x, 0);
    const int top = std::max(rect.y, 0);
    const int right = std::min(rect.x + std::max(rect.width, 0), width);
    const int bottom = std::min(rect.y + std::max(rect.height, 0), height);
    if (right <= left || bottom <= top)
        return;
    // Sprite -1 never matches an earlier draw, so these pixels are reported each time even at an
    // unchanged place.
    record.Drew(C_DrawRecord::Draw{-1, 0, 0, 0, KitRect{left, top, right - left, bottom - top}});
}

void C_Graphics::ReportChanges()
{
    // Taking the changes starts the record anew even when there is no kit to receive them. With a
    // kit, a count of 0 is still passed on.
    const int count = record.TakeChanges(changes, width, height);
    if (KitCore* kit = GetKitCore())
        kit->FrameChanged(changes, count);
}
