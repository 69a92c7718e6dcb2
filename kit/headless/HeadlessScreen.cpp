/*
 * Keeps the screen as rows of 4-byte pixels in memory and remembers what the last frame drew and
 * sent. After Open, a frame takes its pixels from Pixels, puts its texts on them with Draw and
 * ends with Sent. The flag frameSent ties these together: Sent raises it, and the next Pixels
 * starts a new list of texts, so the record of a finished frame can be read until then.
 */
#include "kit/headless/HeadlessScreen.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void HeadlessScreen::Open(int widthValue, int heightValue, const WindowPicture& pictureValue,
                          const DamagePresenter& presenterValue)
{
    width = widthValue;
    height = heightValue;
    // Only the addresses are kept, so both objects must outlive the use of this screen; Draw and
    // Figures read through them and need Open to have run.
    picture = &pictureValue;
    presenter = &presenterValue;
    // The sides are widened before they are multiplied, so the product is not formed in int.
    shown.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    sentRects.clear();
    sentRects.reserve(FrameDamage::kMaxRects);
}

PicturePixels HeadlessScreen::Pixels()
{
    // A new frame: what the last one drew is forgotten once it was sent.
    if (frameSent)
        drawnCount = 0;
    // Pixels asked for again before Sent keep the count, so the texts of one frame add up.
    frameSent = false;
    return PicturePixels{shown.data(), static_cast<std::size_t>(width) * 4, width, height};
}

TextExtent HeadlessScreen::Measure(const char* text, double scale)
{
    // Counts bytes, not letters: a letter of two UTF-8 bytes takes two blocks. Three bytes at
    // scale 1.5 measure 27 x 18 pixels.
    const auto length = static_cast<double>(std::strlen(text));
    return TextExtent{static_cast<int>(std::lround(length * kCharWidth * scale)),
                      static_cast<int>(std::lround(kTextHeight * scale)), 0};
}

DamageRect HeadlessScreen::TextPlace(int x, int y, const std::string& text)
{
    return DamageRect{x, y, static_cast<int>(text.size()) * kCharWidth, kTextHeight};
}

void HeadlessScreen::Draw(const PicturePixels& onto, int x, int y, const DamageRect& clip,
                          const KitColour& colour, const char* text)
{
    const std::size_t length = std::strlen(text);
    // An empty text would make length - 1 below wrap around; it is not listed as drawn either.
    if (length == 0)
        return;
    const double scale = picture->Scale();
    const TextExtent extent = Measure(text, scale);
    // The overlap of the text's block, the clip and the target. Where they do not meet, a lower
    // bound reaches its upper one and the loops do nothing.
    const int left = std::max({x, clip.x, 0});
    const int right = std::min({x + extent.width, clip.x + clip.width, onto.width});
    const int top = std::max({y, clip.y, 0});
    const int bottom = std::min({y + extent.height, clip.y + clip.height, onto.height});
    for (int row = top; row < bottom; ++row)
    {
        std::uint8_t* line = onto.pixels + static_cast<std::size_t>(row) * onto.stride;
        const int down = static_cast<int>((row - y) / scale);
        for (int column = left; column < right; ++column)
        {
            // A pattern of the character's bits, so that texts differ where they look
            // different; at a scale each frame pixel of it becomes a square.
            const int across = static_cast<int>((column - x) / scale);
            const std::size_t letterIndex =
                std::min(static_cast<std::size_t>(across / kCharWidth), length - 1);
            const auto letter = static_cast<unsigned char>(text[letterIndex]);
            // The bits run along diagonals. 'A' is 0x41, with bits 0 and 6 set: in its top row at
            // scale 1, columns 0 and 6 modulo 8 would be coloured and the others keep what lies
            // beneath.
            if (((letter >> ((across + down) % 8)) & 1u) == 0)
                continue;
            std::uint8_t* at = line + static_cast<std::size_t>(column) * 4;
            at[0] = colour.blue;
            at[1] = colour.green;
            at[2] = colour.red;
        }
    }
    // Only texts on the screen's own pixels are listed, not those drawn onto another buffer. A
    // text past kMaxTexts is still drawn but not listed, and one clipped away entirely is listed.
    if (onto.pixels == shown.data() && drawnCount < DamagePresenter::kMaxTexts)
        drawnTexts[drawnCount++].assign(text);
}

void HeadlessScreen::Sent(const DamageRect* rects, int count)
{
    frameSent = true;
    sentWhole = rects == nullptr;
    sentRects.clear();
    // The rectangles are copied, so the caller may reuse its array for the next frame.
    for (int index = 0; rects && index < count; ++index)
        sentRects.push_back(rects[index]);
}

std::string HeadlessScreen::Figures() const
{
    std::string figures = presenter->Figures();
    if (picture->Check().On())
        figures += "; " + picture->Check().Figures();
    return figures;
}
