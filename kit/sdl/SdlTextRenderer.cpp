/*
 * Turns strings into SDL surfaces with one font whose pixel size follows the frame's scale. Open
 * must succeed before Render yields anything. SetScale resizes that same font, so surfaces
 * rendered earlier keep their old size until the caller renders them again.
 */
#include "kit/sdl/SdlTextRenderer.h"

#include "kit/KitLog.h"
#include "kit/text/FontLocator.h"

#include <cmath>
#include <string>

SdlTextRenderer::~SdlTextRenderer()
{
    Close();
}

void SdlTextRenderer::Close()
{
    // The font goes before the library it depends on; the nulled pointer and TTF_WasInit let the
    // destructor repeat this after an explicit Close.
    if (font)
        TTF_CloseFont(font);
    font = nullptr;
    if (TTF_WasInit())
        TTF_Quit();
}

bool SdlTextRenderer::Open()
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
        // SDL_ttf stays started here; Close ends it.
        return false;
    }
    pixels = kPixels;
    font = TTF_OpenFont(file.c_str(), pixels);
    if (!font)
    {
        KitLog::Info("text is off: cannot open the font " + file + ": " + TTF_GetError());
        return false;
    }
    return true;
}

bool SdlTextRenderer::SetScale(double scale)
{
    const long scaled = std::lround(kPixels * scale);
    // Never below one pixel: scale 1.5 gives 18, while 0.04 gives 0.48, which rounds to 0 and
    // becomes 1.
    const int wanted = scaled < 1 ? 1 : static_cast<int>(scaled);
    if (!font || wanted == pixels || wanted == refusedPixels)
        return false;
    if (TTF_SetFontSize(font, wanted) != 0)
    {
        // Said once for the size; asked again only after another size worked.
        refusedPixels = wanted;
        KitLog::Info("texts stay at " + std::to_string(pixels) + " pixels: cannot size the font to " +
                     std::to_string(wanted) + ": " + TTF_GetError());
        return false;
    }
    // 0 matches no wanted size, so nothing is held back.
    refusedPixels = 0;
    pixels = wanted;
    return true;
}

SdlTextRenderer::Handle SdlTextRenderer::Render(const char* text, const KitColour& colour)
{
    if (!font)
        return kNone;
    const SDL_Color sdlColour{colour.red, colour.green, colour.blue, colour.alpha};
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text, sdlColour);
    if (surface)
        SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
    // The caller owns the surface and returns it through Free.
    return surface;
}

void SdlTextRenderer::Free(const Handle& handle)
{
    SDL_FreeSurface(handle);
}
