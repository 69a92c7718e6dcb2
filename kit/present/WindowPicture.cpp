/*
 * Brings a frame onto a window's pixels, whole or only where it changed, and can check the outcome
 * against a whole composition. Begin starts each frame: it places the frame again if the window's
 * size changed, and the presenter decides between a whole and a partial copy. TextsSettled then
 * fixes the rectangles to send and does any scaling Begin put off, and End closes the frame. For
 * the check, ComposeWhole must run before Compare, which reads the picture it left in composed.
 */
#include "kit/present/WindowPicture.h"

#include "kit/KitLog.h"

#include <cmath>
#include <cstring>

void WindowPicture::Open(const std::uint8_t* frameValue, int frameWidthValue,
                         int frameHeightValue, bool checked)
{
    // Only the pointer is kept, so the frame's pixels must outlive every later copy. Rows are
    // taken as packed, frameWidth * 4 bytes each.
    frame = frameValue;
    frameWidth = frameWidthValue;
    frameHeight = frameHeightValue;
    frameStride = static_cast<std::size_t>(frameWidth) * 4;
    placed = false;
    checking = checked;
    if (checking)
        KitLog::Info(std::string("every frame is checked against the whole frame (") +
                     PresentCheck::kOption + ")");
}

void WindowPicture::Place(const PicturePixels& onto)
{
    scaler.Place(frameWidth, frameHeight, onto.width, onto.height);
    // Only a scaled window needs this second copy of the frame; at 1 : 1 the window's own pixels
    // serve for the comparison.
    if (!scaler.Identity())
        shownFrame.resize(frameStride * static_cast<std::size_t>(frameHeight));
    if (checking)
    {
        // The counts go on over a new window size: a difference before it still shows.
        if (check.On())
            check.Resize(onto.width, onto.height);
        else
            check.Start(onto.width, onto.height);
    }
    // After a new placement neither the window nor shownFrame holds a picture to compare with, so
    // a whole frame is requested before Begin asks the presenter.
    presenter.PresentWholeNext();
    placed = true;
    newPlace = true;
}

void WindowPicture::CopyWhole(const PicturePixels& onto) const
{
    if (scaler.Identity())
    {
        for (int row = 0; row < frameHeight; ++row)
            std::memcpy(onto.pixels + static_cast<std::size_t>(row) * onto.stride,
                        frame + static_cast<std::size_t>(row) * frameStride, frameStride);
        return;
    }
    scaler.Copy(frame, frameStride, onto.pixels, onto.stride,
                DamageRect{0, 0, frameWidth, frameHeight});
    scaler.ClearBars(onto.pixels, onto.stride);
}

void WindowPicture::Begin(const PicturePixels& targetValue, const char* whyWhole)
{
    target = targetValue;
    scalePending = false;
    sendCount = 0;
    // Open clears placed, so the first Begin after it places the frame even when the window's size
    // is the same.
    if (!placed || target.width != scaler.WindowWidth() || target.height != scaler.WindowHeight())
        Place(target);
    if (presenter.BeginFrame(frameWidth, frameHeight, whyWhole))
    {
        // The next frame, if the program does not say where it changed, is compared with
        // this one.
        if (!scaler.Identity() && !presenter.Reported())
            std::memcpy(shownFrame.data(), frame, shownFrame.size());
        CopyWhole(target);
        return;
    }
    if (scaler.Identity())
    {
        presenter.CopyChanged(frame, frameStride, target.pixels, target.stride);
        return;
    }
    // The window's pixels are not the frame's to compare with: the changes are found
    // against the frame as last brought over, and scaled onto the window once settled.
    presenter.CopyChanged(frame, frameStride, presenter.Reported() ? nullptr : shownFrame.data(),
                          frameStride);
    // Scaling waits for TextsSettled, which reads the presenter's rectangles as they stand by
    // then.
    scalePending = true;
}

TextBox WindowPicture::Box(int x, int y, const TextExtent& extent) const
{
    if (scaler.Identity())
        return TextBox{DamageRect{x - extent.margin, y - extent.margin,
                                  extent.width + 2 * extent.margin,
                                  extent.height + 2 * extent.margin},
                       extent.width};
    // The window pixels the text drawn at scale may touch, as the frame's pixels under
    // them; the advance in the frame's pixels.
    const double scale = scaler.Scale();
    // Rounded up so that the margin never falls short: 3 frame pixels at scale 1.5 make 4.5, taken
    // as 5 window pixels.
    const int margin = static_cast<int>(std::ceil(extent.margin * scale));
    const DamageRect touched{scaler.WindowX(x) - margin, scaler.WindowY(y) - margin,
                             extent.width + 2 * margin, extent.height + 2 * margin};
    // Here extent.width counts window pixels, unlike the margin, so it is divided by the scale: 30
    // at scale 1.5 is an advance of 20 frame pixels.
    return TextBox{scaler.ToFrame(touched), static_cast<int>(std::lround(extent.width / scale))};
}

void WindowPicture::TextsSettled()
{
    // A whole frame lists no rectangles. Otherwise they are stored in window pixels, while the
    // scaled copy below takes the presenter's own, in frame pixels.
    const int count = presenter.ShowWhole() ? 0 : presenter.Count();
    for (int index = 0; index < count; ++index)
        sendRects[index] = scaler.Identity() ? presenter[index] : scaler.ToWindow(presenter[index]);
    sendCount = count;
    if (!scalePending)
        return;
    scalePending = false;
    for (int index = 0; index < presenter.Count(); ++index)
        scaler.Copy(frame, frameStride, target.pixels, target.stride, presenter[index]);
}

void WindowPicture::End()
{
    presenter.EndFrame();
    newPlace = false;
}

PicturePixels WindowPicture::ComposeWhole(const PicturePixels& into)
{
    composed = into;
    if (!composed.pixels)
    {
        composed.stride = static_cast<std::size_t>(target.width) * 4;
        composed.width = target.width;
        composed.height = target.height;
        // The picture returned points into whole, so it holds only until a later call resizes that
        // buffer.
        whole.resize(composed.stride * static_cast<std::size_t>(composed.height));
        composed.pixels = whole.data();
    }
    CopyWhole(composed);
    return composed;
}

void WindowPicture::Compare(const PicturePixels& screen, std::uint32_t shownBits)
{
    // Pixels handed in by the caller count as the entire screen. Without them the check's screen
    // is updated from the target, all of it or just the rectangles sent.
    if (screen.pixels)
        check.SentWhole(screen.pixels, screen.stride);
    else if (SendWhole())
        check.SentWhole(target.pixels, target.stride);
    else
        check.Sent(target.pixels, target.stride, sendRects, sendCount);
    // Logged only while the count of differing frames is 1, so later differences do not repeat the
    // message.
    if (!check.Compare(composed.pixels, composed.stride, shownBits) && check.Differing() == 1)
        KitLog::Error("a frame shown differs from the whole frame: " + check.Figures());
}

std::string WindowPicture::CheckFigures() const
{
    return checking ? check.Figures() : std::string();
}
