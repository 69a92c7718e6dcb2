/*
 * Keeps a pixel buffer that lives from frame to frame and brings each frame onto it through a
 * DamagePresenter, then paints the queued texts on top and records what was sent. Open sizes the
 * buffers and comes first; QueueText gathers texts for the next Show, which uses them and empties
 * the queue. With the check on, a second buffer is built afresh from the whole frame and compared.
 */
#include "kit/headless/HeadlessScreen.h"

#include <algorithm>
#include <cstring>

void HeadlessScreen::Open(int widthValue, int heightValue, bool partial, bool checked)
{
    width = widthValue;
    height = heightValue;
    // Widened before multiplying, so the product is not computed in int; 640 x 480 at four bytes a
    // pixel gives 1228800.
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    shown.assign(bytes, 0);
    whole.assign(bytes, 0);
    sentRects.clear();
    sentRects.reserve(FrameDamage::kMaxRects);
    textCount = 0;
    // A null reason leaves partial showing on; a text turns it off.
    presenter.Open(partial ? nullptr : DamagePresenter::kPartialOffReason, "on the headless screen",
                   "(recorded)");
    if (checked)
        check.Start(width, height);
}

void HeadlessScreen::QueueText(int x, int y, const KitColour& colour, const char* text)
{
    // Texts past the limit are dropped silently, which keeps the index below inside the array.
    if (!Opened() || !text || *text == '\0' || textCount == DamagePresenter::kMaxTexts)
        return;
    Text& queued = texts[textCount++];
    queued.x = x;
    queued.y = y;
    queued.colour = colour;
    queued.text.assign(text);
}

DamageRect HeadlessScreen::TextPlace(int x, int y, const std::string& text)
{
    return DamageRect{x, y, static_cast<int>(text.size()) * kCharWidth, kTextHeight};
}

void HeadlessScreen::DrawText(std::uint8_t* pixels, const Text& text) const
{
    const DamageRect place = TextPlace(text.x, text.y, text.text);
    const int left = std::max(place.x, 0);
    // A block wholly outside gives right <= left, so the loop does not run. With x = -4 and two
    // characters, columns 0 to 7 are drawn, starting at offset 4 of the first character.
    const int right = std::min(place.x + place.width, width);
    const int top = std::max(place.y, 0);
    const int bottom = std::min(place.y + place.height, height);
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    for (int row = top; row < bottom; ++row)
    {
        std::uint8_t* pixel = pixels + static_cast<std::size_t>(row) * stride;
        for (int column = left; column < right; ++column)
        {
            // A pattern of the character's bits, so that texts differ where they look different.
            const int offset = column - place.x;
            const auto letter = static_cast<unsigned char>(
                text.text[static_cast<std::size_t>(offset / kCharWidth)]);
            // For 'A' (0x41, bits 0 and 6) the block's top row paints offset 0 and the next row
            // offset 5.
            if (((letter >> ((offset + row - place.y) % 8)) & 1u) == 0)
                continue;
            std::uint8_t* at = pixel + static_cast<std::size_t>(column) * 4;
            at[0] = text.colour.blue;
            at[1] = text.colour.green;
            at[2] = text.colour.red;
        }
    }
}

void HeadlessScreen::Show(const std::uint8_t* frame)
{
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    // Copying only the changes relies on shown still holding the previous frame.
    if (presenter.BeginFrame(width, height, nullptr))
        std::memcpy(shown.data(), frame, shown.size());
    else
        presenter.CopyChanged(frame, stride, shown.data(), stride);
    for (int index = 0; index < textCount; ++index)
    {
        const Text& text = texts[index];
        const KitColour& c = text.colour;
        const std::uint32_t colour = static_cast<std::uint32_t>(c.blue) |
                                     static_cast<std::uint32_t>(c.green) << 8 |
                                     static_cast<std::uint32_t>(c.red) << 16 |
                                     static_cast<std::uint32_t>(c.alpha) << 24;
        presenter.AddText(TextPlace(text.x, text.y, text.text), colour, text.text.data(),
                          text.text.size());
    }
    // Settling needs every text added first; TextDrawn is then asked by the order of adding, which
    // is the queue's.
    presenter.SettleTexts();
    textsDrawn = 0;
    for (int index = 0; index < textCount; ++index)
    {
        if (!presenter.TextDrawn(index))
            continue;
        DrawText(shown.data(), texts[index]);
        ++textsDrawn;
    }
    sentWhole = presenter.ShowWhole();
    sentRects.clear();
    if (!sentWhole)
    {
        for (int index = 0; index < presenter.Count(); ++index)
            sentRects.push_back(presenter[index]);
    }
    if (check.On())
    {
        if (sentWhole)
            check.SentWhole(shown.data(), stride);
        else
            check.Sent(shown.data(), stride, sentRects.data(), static_cast<int>(sentRects.size()));
        // Every text is drawn here, drawn or skipped above, so a text skipped wrongly shows up as
        // a difference.
        std::memcpy(whole.data(), frame, whole.size());
        for (int index = 0; index < textCount; ++index)
            DrawText(whole.data(), texts[index]);
        check.Compare(whole.data(), stride, 0x00FFFFFFu);
    }
    presenter.EndFrame();
    textCount = 0;
}

std::string HeadlessScreen::Figures() const
{
    std::string figures = presenter.Figures();
    if (check.On())
        figures += "; " + check.Figures();
    return figures;
}
