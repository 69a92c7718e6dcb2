/*
 * Carries each frame from the frame buffer to the window surface and then to the screen, either
 * whole or by rectangles. Prepare settles which of the two applies and sets the per-frame state
 * that AddText, PaintText and Show go on to use, so it must come first. Unscaled changes are
 * copied at once in Prepare, while scaled ones wait for CopyScaled, which the first painted text
 * or else Show triggers. With checking on, Show ends by composing the same frame afresh and
 * comparing the two.
 */
#include "kit/sdl/SurfacePresenter.h"

#include "kit/KitLog.h"

#include <cstdint>
#include <cstring>

// Only these two surfaces are owned here; the frame, the target and the texts are borrowed.
SurfacePresenter::~SurfacePresenter()
{
    if (whole)
        SDL_FreeSurface(whole);
    if (scaledFrame)
        SDL_FreeSurface(scaledFrame);
}

void SurfacePresenter::Open(const char* driver, bool partialAllowed, bool checked,
                            WaylandShmSurface* shm)
{
    const std::string driverName = driver ? driver : "";
    // A buffer set that is not open counts as none, and frames then go through SDL.
    shmSurface = shm && shm->IsOpen() ? shm : nullptr;
    // Forgetting the target makes the next Prepare place the frame anew and show it whole.
    lastTarget = nullptr;
    textCount = 0;
    // Null lets frames go out by rectangles. The option is asked first, and the kit's Wayland
    // buffers before the driver's name, because that name would otherwise rule rectangles out.
    const char* runWholeReason = nullptr;
    if (!partialAllowed)
        runWholeReason = DamagePresenter::kPartialOffReason;
    else if (shmSurface)
        runWholeReason = nullptr;
    // Only the x11 driver puts the window surface on the screen by rectangles; others
    // (or SDL's framebuffer acceleration) copy the whole surface into a texture anyway.
    else if (driverName != "x11")
        runWholeReason = "the video driver shows the window surface only whole";
    else if (SDL_GetHintBoolean(SDL_HINT_FRAMEBUFFER_ACCELERATION, SDL_FALSE) == SDL_TRUE)
        runWholeReason = "SDL's framebuffer acceleration is on, which shows the surface whole";
    presenter.Open(runWholeReason, "on SDL's " + driverName + " driver",
                   std::string(shmSurface ? "(wl_shm buffers, wl_surface.damage_buffer)"
                                          : "(SDL_UpdateWindowSurfaceRects)") +
                       "; whole at first and after an expose, a restore, a new size or a new "
                       "window surface");
    checking = checked;
    if (checking)
        KitLog::Info(std::string("every frame is checked against the whole frame (") +
                     PresentCheck::kOption + ")");
}

// Returns false only when a whole frame could not be brought over. Both surfaces are kept by
// pointer and must stay valid until Show is done.
bool SurfacePresenter::Prepare(SDL_Surface* frame, SDL_Surface* target)
{
    frameSurface = frame;
    targetSurface = target;
    textCount = 0;
    scaledCopied = false;
    // The size is compared as well as the pointer, since a new surface can be given the address of
    // a freed one.
    if (target != lastTarget || target->w != lastTargetWidth || target->h != lastTargetHeight)
    {
        presenter.PresentWholeNext();
        scaler.Place(frame->w, frame->h, target->w, target->h);
        scaled = !scaler.Identity();
        // Holds all rows including their padding: a pitch of 2560 bytes over 480 rows takes
        // 1,228,800 bytes. The memcpy below uses this size, so the frame buffer must not shrink
        // while the target stays the same.
        if (scaled)
            shownFrame.resize(static_cast<std::size_t>(frame->pitch) *
                              static_cast<std::size_t>(frame->h));
    }
    lastTarget = target;
    lastTargetWidth = target->w;
    lastTargetHeight = target->h;
    const auto* pixels = static_cast<const std::uint8_t*>(frame->pixels);
    const auto pitch = static_cast<std::size_t>(frame->pitch);
    // Changed rectangles are copied straight into the surface's pixels, here and when the
    // texts are settled; a surface that must be locked for that is shown whole.
    const char* whyWhole = nullptr;
    if (target->format->format != frame->format->format)
        whyWhole = "the window surface's pixel format differs from the frame buffer's";
    else if (SDL_MUSTLOCK(target))
        whyWhole = "the window surface must be locked to be written";
    // True means the whole frame is due, because of the reason passed here or one the presenter
    // already had.
    if (presenter.BeginFrame(frame->w, frame->h, whyWhole))
    {
        // SDL's blit converts the pixel format and does any locking itself, so both reasons above
        // are met by it.
        if (!scaled)
            return SDL_BlitSurface(frame, nullptr, target, nullptr) == 0;
        scaledCopied = true;
        // The next frame, if the program does not say where it changed, is compared
        // with this one.
        if (!presenter.Reported())
            std::memcpy(shownFrame.data(), pixels, shownFrame.size());
        return CopyWholeScaled(target);
    }
    auto* targetPixels = static_cast<std::uint8_t*>(target->pixels);
    const auto targetPitch = static_cast<std::size_t>(target->pitch);
    // Unscaled, the target still holds the last picture, so it serves both for comparing and as
    // the destination. Scaled, the comparison runs against shownFrame, and a reported frame needs
    // none, hence the null. The target's pixels are not touched yet in that case, as the texts can
    // still add to the rectangles.
    if (!scaled)
        presenter.CopyChanged(pixels, pitch, targetPixels, targetPitch);
    else
        presenter.CopyChanged(pixels, pitch, presenter.Reported() ? nullptr : shownFrame.data(),
                              pitch);
    return true;
}

// Reads the frame from frameSurface, so Prepare must have run. The scaler's placement is for the
// window's size, which is why target must have that size too.
bool SurfacePresenter::CopyWholeScaled(SDL_Surface* target)
{
    const auto* pixels = static_cast<const std::uint8_t*>(frameSurface->pixels);
    const auto pitch = static_cast<std::size_t>(frameSurface->pitch);
    const DamageRect all{0, 0, frameSurface->w, frameSurface->h};
    if (target->format->format == frameSurface->format->format && !SDL_MUSTLOCK(target))
    {
        auto* targetPixels = static_cast<std::uint8_t*>(target->pixels);
        const auto targetPitch = static_cast<std::size_t>(target->pitch);
        scaler.Copy(pixels, pitch, targetPixels, targetPitch, all);
        // The copy fills only the frame's place, so the bars would otherwise keep old pixels.
        scaler.ClearBars(targetPixels, targetPitch);
        return true;
    }
    // Another pixel format: scaled in the frame's, then converted by SDL.
    SDL_Surface* scratch = ScaledFrame();
    if (!scratch)
        return false;
    auto* scratchPixels = static_cast<std::uint8_t*>(scratch->pixels);
    const auto scratchPitch = static_cast<std::size_t>(scratch->pitch);
    scaler.Copy(pixels, pitch, scratchPixels, scratchPitch, all);
    scaler.ClearBars(scratchPixels, scratchPitch);
    return SDL_BlitSurface(scratch, nullptr, target, nullptr) == 0;
}

// Kept from frame to frame. When creating it fails, the member is null and the next call tries
// again.
SDL_Surface* SurfacePresenter::ScaledFrame()
{
    const SDL_Surface* target = targetSurface;
    if (scaledFrame && scaledFrame->w == target->w && scaledFrame->h == target->h &&
        scaledFrame->format->format == frameSurface->format->format)
        return scaledFrame;
    if (scaledFrame)
        SDL_FreeSurface(scaledFrame);
    scaledFrame = SDL_CreateRGBSurfaceWithFormat(0, target->w, target->h, 32,
                                                 frameSurface->format->format);
    // SDL turns blending on for formats with alpha; without this the blit would mix the frame with
    // the target's old pixels.
    if (scaledFrame)
        SDL_SetSurfaceBlendMode(scaledFrame, SDL_BLENDMODE_NONE);
    return scaledFrame;
}

// Writes straight into the target's pixels, which works because Prepare sends a target of another
// format or one that needs locking down the whole-frame path. The flag keeps it to one run a
// frame; a second would wipe out texts already painted.
void SurfacePresenter::CopyScaled()
{
    scaledCopied = true;
    const auto* pixels = static_cast<const std::uint8_t*>(frameSurface->pixels);
    const auto pitch = static_cast<std::size_t>(frameSurface->pitch);
    auto* targetPixels = static_cast<std::uint8_t*>(targetSurface->pixels);
    const auto targetPitch = static_cast<std::size_t>(targetSurface->pitch);
    const int count = presenter.Count();
    for (int index = 0; index < count; ++index)
        scaler.Copy(pixels, pitch, targetPixels, targetPitch, presenter[index]);
}

// Only the pointer is stored, so the surface must live until Show returns. Only Check reads this
// list; painting goes through PaintText.
void SurfacePresenter::AddText(const SDL_Rect& place, SDL_Surface* text)
{
    if (textCount == DamagePresenter::kMaxTexts)
        return;
    texts[textCount] = text;
    textPlaces[textCount] = place;
    ++textCount;
}

SDL_Rect SurfacePresenter::FrameClip() const
{
    const DamageRect placed = scaler.Frame();
    return SDL_Rect{placed.x, placed.y, placed.width, placed.height};
}

void SurfacePresenter::PaintText(SDL_Surface* text, const SDL_Rect& place)
{
    // SDL_BlitSurface writes the clipped rectangle back into its argument, so it gets a copy.
    SDL_Rect at = place;
    if (!scaled)
    {
        SDL_BlitSurface(text, nullptr, targetSurface, &at);
        return;
    }
    // The frame's pixels must lie under the text, so the first text painted brings them over.
    if (!scaledCopied)
        CopyScaled();
    const SDL_Rect clip = FrameClip();
    SDL_SetClipRect(targetSurface, &clip);
    SDL_BlitSurface(text, nullptr, targetSurface, &at);
    // A clip left on the target would hold back later blits, such as a converted whole frame with
    // its bars.
    SDL_SetClipRect(targetSurface, nullptr);
}

bool SurfacePresenter::Show(SDL_Window* window)
{
    // Without a painted text nothing has copied the scaled rectangles yet.
    if (scaled && !scaledCopied)
        CopyScaled();
    bool shown = true;
    // Stays at -1 for a whole frame, which tells Check so; 0 means that nothing changed.
    int count = -1;
    if (presenter.ShowWhole())
        shown = shmSurface ? shmSurface->Show(nullptr, -1) : SDL_UpdateWindowSurface(window) == 0;
    else
    {
        count = presenter.Count();
        for (int index = 0; index < count; ++index)
        {
            // The presenter counts in frame pixels, but the screen needs window pixels. Each
            // rectangle is kept twice, in SDL's type for showing and in the kit's for Check.
            const DamageRect rect = scaled ? scaler.ToWindow(presenter[index]) : presenter[index];
            sentRects[index] = rect;
            showRects[index] = SDL_Rect{rect.x, rect.y, rect.width, rect.height};
        }
        // The kit's Wayland buffers take a frame that changed nothing too: it asks
        // when the window is next painted.
        if (shmSurface)
            shown = shmSurface->Show(showRects, count);
        else if (count > 0)
            shown = SDL_UpdateWindowSurfaceRects(window, showRects, count) == 0;
    }
    if (checking && shown)
        Check(count);
    presenter.EndFrame();
    return shown;
}

// Builds the expected picture in whole and hands the target's pixels to the check with the
// rectangles sent, so a change that no rectangle covers shows up as a difference. A negative count
// stands for a whole frame. If a surface cannot be made or locked, this frame goes unchecked.
void SurfacePresenter::Check(int count)
{
    SDL_Surface* target = targetSurface;
    if (!whole || whole->w != target->w || whole->h != target->h ||
        whole->format->format != target->format->format)
    {
        if (whole)
            SDL_FreeSurface(whole);
        whole = SDL_CreateRGBSurfaceWithFormat(0, target->w, target->h, 32,
                                               target->format->format);
        if (!whole)
            return;
        // The frame must replace the previous check's picture, not blend into it.
        SDL_SetSurfaceBlendMode(whole, SDL_BLENDMODE_NONE);
        // The counts go on over a new window size: a difference before it still shows.
        if (check.On())
            check.Resize(target->w, target->h);
        else
            check.Start(target->w, target->h);
    }
    if (!scaled)
        SDL_BlitSurface(frameSurface, nullptr, whole, nullptr);
    else
    {
        if (!CopyWholeScaled(whole))
            return;
        const SDL_Rect clip = FrameClip();
        // The texts get the same clip as in PaintText; otherwise one reaching into a bar would
        // count as a difference.
        SDL_SetClipRect(whole, &clip);
    }
    for (int index = 0; index < textCount; ++index)
    {
        SDL_Rect at = textPlaces[index];
        SDL_BlitSurface(texts[index], nullptr, whole, &at);
    }
    SDL_SetClipRect(whole, nullptr);
    // The pixels of such a surface may be read only while it is locked, so the unlock comes after
    // the comparison.
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0)
        return;
    const auto* shown = static_cast<const std::uint8_t*>(target->pixels);
    const auto shownStride = static_cast<std::size_t>(target->pitch);
    if (count < 0)
        check.SentWhole(shown, shownStride);
    else
        check.Sent(shown, shownStride, sentRects, count);
    // Leaves out alpha and unused bits, which do not show: with eight bits each for red, green and
    // blue in the low bytes, the mask is 0x00FFFFFF.
    const std::uint32_t shownBits =
        target->format->Rmask | target->format->Gmask | target->format->Bmask;
    // Logged only while the count of differences stands at one, so a run of them does not fill the
    // log; CheckFigures gives the figures later.
    if (!check.Compare(static_cast<const std::uint8_t*>(whole->pixels),
                       static_cast<std::size_t>(whole->pitch), shownBits) &&
        check.Differing() == 1)
        KitLog::Error("a frame shown differs from the whole frame: " + check.Figures());
    if (SDL_MUSTLOCK(target))
        SDL_UnlockSurface(target);
}

std::string SurfacePresenter::CheckFigures() const
{
    return checking ? check.Figures() : std::string();
}
