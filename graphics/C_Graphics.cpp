#include "graphics/C_Graphics.h"

#include "kit/KitCore.h"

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
    if (instance == this)
        instance = nullptr;
}

void C_Graphics::ClearScreen(const std::uint8_t& red, const std::uint8_t& green,
                             const std::uint8_t& blue)
{
    const std::size_t pixelCount =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (red == green && green == blue)
    {
        // A grey level is the same byte everywhere, alpha included: one bulk fill.
        std::memset(screen, red, pixelCount * 4);
        return;
    }
    const std::uint8_t memoryOrder[4] = {blue, green, red, 255};
    std::uint32_t pixel;
    std::memcpy(&pixel, memoryOrder, 4);
    for (std::size_t i = 0; i < pixelCount; ++i)
        std::memcpy(screen + i * 4, &pixel, 4);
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
    sprites[static_cast<std::size_t>(spriteIndex)]->Blit(screen, width, height, x, y, clip, frame);
}
