/*
 * Decides for each frame whether it goes to the screen whole or by rectangles, and keeps the state
 * that links one frame to the next. BeginFrame makes the choice, CopyChanged gathers the damage by
 * a search or from the program's report, AddText records the texts, SettleTexts decides which are
 * drawn, and EndFrame turns this frame's texts into the last frame's. The calls must come in that
 * order, since a reported frame's pixels are copied only in SettleTexts, from the pointers
 * CopyChanged stored.
 */
#include "kit/present/DamagePresenter.h"

#include "kit/KitLog.h"
#include "kit/OptionValue.h"

#include <cstdio>
#include <cstring>
#include <utility>

bool DamagePresenter::PartialAllowed(const char* optionValue)
{
    return OptionValue::Boolean(optionValue, true);
}

void DamagePresenter::Open(const char* runWholeReasonValue, std::string where, std::string how)
{
    // Only the pointer is kept, so the string must outlive the run.
    runWholeReason = runWholeReasonValue;
    whereShown = std::move(where);
    howShown = std::move(how);
    said = false;
    saidReason = nullptr;
    wholeNext = true;
    wholeThisFrame = true;
    textCount = 0;
    lastTextCount = 0;
    textsOverflowed = false;
    reportedCount = 0;
    reportPending = false;
    reportOverflowed = false;
    frameReported = false;
    lastFrameReported = false;
    frameWidth = 0;
    frameHeight = 0;
    damage.Forget();
}

void DamagePresenter::SayWay(const char* wholeReason)
{
    // Compares addresses, not characters: an equal text at another address is logged again.
    if (said && wholeReason == saidReason)
        return;
    said = true;
    saidReason = wholeReason;
    if (wholeReason)
        KitLog::Info("frames are shown whole " + whereShown + ": " + wholeReason);
    else
        KitLog::Info("frames are shown by their changed rectangles " + whereShown + " " +
                     howShown);
}

void DamagePresenter::Report(const DamageRect* rects, int count)
{
    // Set even for a count of 0, which reports that nothing changed; the next frame is then still
    // shown without a search.
    reportPending = true;
    for (int index = 0; index < count; ++index)
    {
        // After 500 rectangles, a report of 20 more stores 12, and the 13th turns the whole report
        // into the full frame.
        if (reportedCount == kMaxReported)
        {
            reportOverflowed = true;
            return;
        }
        reported[reportedCount++] = rects[index];
    }
}

bool DamagePresenter::BeginFrame(int width, int height, const char* whyWholeNow)
{
    // A frame after reported ones that comes without a report has nothing to be
    // searched against: a core may have kept no shown copy meanwhile.
    frameReported = reportPending;
    reportPending = false;
    // Must come before wholeThisFrame is worked out, which reads wholeNext and then uses it up.
    if (lastFrameReported && !frameReported)
        wholeNext = true;
    const char* wholeReason = runWholeReason ? runWholeReason : whyWholeNow;
    SayWay(wholeReason);
    const bool resized = width != frameWidth || height != frameHeight;
    frameWidth = width;
    frameHeight = height;
    wholeThisFrame = wholeReason || wholeNext || resized;
    wholeNext = false;
    textCount = 0;
    textsOverflowed = false;
    if (wholeThisFrame)
    {
        // The core's copy draws on the shown pixels behind the damage's back.
        damage.Forget();
        damage.SetWhole(width, height);
    }
    return wholeThisFrame;
}

void DamagePresenter::CopyChanged(const std::uint8_t* frame, std::size_t frameStride,
                                  std::uint8_t* shown, std::size_t shownStride)
{
    if (frameReported)
    {
        // The pointers are only stored here: both buffers must stay valid until SettleTexts
        // copies.
        reportedFrame = frame;
        reportedFrameStride = frameStride;
        reportedShown = shown;
        reportedShownStride = shownStride;
        damage.Start(frameWidth, frameHeight);
        if (reportOverflowed)
            damage.Include(DamageRect{0, 0, frameWidth, frameHeight});
        for (int index = 0; index < reportedCount && !reportOverflowed; ++index)
            damage.Include(reported[index]);
        return;
    }
    damage.Find(frame, frameStride, shown, shownStride, frameWidth, frameHeight);
    damage.CopyDamaged(frame, frameStride, shown, shownStride);
    // Where the texts stood in the last frame, the screen still shows them.
    for (int index = 0; index < lastTextCount; ++index)
        damage.Add(lastTexts[index].place);
}

void DamagePresenter::AddText(const DamageRect& place, std::uint32_t colour, const void* key,
                              std::size_t keyBytes)
{
    // A reported frame skips this: the next frame without a report is shown whole and begins by
    // forgetting the damage.
    if (!frameReported)
        damage.Spoil(place);
    // The 81st text is not recorded, but TextDrawn answers true for its index and ShowWhole turns
    // true, so it still reaches the screen.
    if (textCount == kMaxTexts)
    {
        textsOverflowed = true;
        return;
    }
    Text& text = texts[textCount++];
    text.place = place;
    text.colour = colour;
    text.key.assign(static_cast<const char*>(key), keyBytes);
    if (!wholeThisFrame && !frameReported)
        damage.Add(place);
}

bool DamagePresenter::SameText(const Text& a, const Text& b)
{
    return a.place.x == b.place.x && a.place.y == b.place.y && a.place.width == b.place.width &&
           a.place.height == b.place.height && a.colour == b.colour && a.key == b.key;
}

void DamagePresenter::SettleTexts()
{
    const bool drawAll = wholeThisFrame || !frameReported || textsOverflowed;
    for (int index = 0; index < textCount; ++index)
        drawn[index] = drawAll;
    if (frameReported && !wholeThisFrame)
        SettleReported();
}

void DamagePresenter::SettleReported()
{
    if (textsOverflowed)
        damage.Include(DamageRect{0, 0, frameWidth, frameHeight});
    for (int index = 0; index < textCount; ++index)
    {
        // Texts are matched by their place in the order. If the last frame had A, B and this one
        // has only B, B is compared with A and drawn, and the old places of both are included.
        const bool same = index < lastTextCount && SameText(texts[index], lastTexts[index]);
        if (same)
            continue;
        drawn[index] = true;
        damage.Include(texts[index].place);
    }
    // What the screen shows of a text of the last frame goes, unless the same text stands there.
    for (int index = 0; index < lastTextCount; ++index)
    {
        if (index >= textCount || drawn[index])
            damage.Include(lastTexts[index].place);
    }
    // Copying a rectangle wipes the text pixels in it, so each text the damage touches must be
    // drawn again, and its own place may reach further texts. Each repeat has marked at least one
    // more text as drawn, so the loop ends.
    for (bool grew = true; grew;)
    {
        damage.Settle();
        grew = false;
        for (int index = 0; index < textCount; ++index)
        {
            if (drawn[index] || !damage.Touches(texts[index].place))
                continue;
            drawn[index] = true;
            damage.Include(texts[index].place);
            grew = true;
        }
    }
    // Copied last, when the rectangles are final and before the core draws its texts over them.
    if (reportedShown)
        damage.CopyRects(reportedFrame, reportedFrameStride, reportedShown, reportedShownStride);
}

bool DamagePresenter::TextDrawn(int index) const
{
    return index >= textCount || drawn[index];
}

void DamagePresenter::EndFrame()
{
    if (ShowWhole())
        ++wholeFrames;
    else
    {
        ++partialFrames;
        partialPixels += damage.Pixels();
        if (damage.Count() == 0)
            ++emptyFrames;
    }
    if (frameReported)
        ++reportedFrames;
    // Swapping, rather than copying, lets the key strings on both sides keep their capacity. The
    // loop needs the old lastTextCount, so that is updated afterwards.
    const int kept = textCount > lastTextCount ? textCount : lastTextCount;
    for (int index = 0; index < kept; ++index)
        std::swap(texts[index], lastTexts[index]);
    lastTextCount = textCount;
    lastFrameReported = frameReported;
    frameReported = false;
    reportedCount = 0;
    reportOverflowed = false;
    // textCount, drawn and textsOverflowed stay as they are, so TextDrawn and ShowWhole still
    // answer for this frame until the next BeginFrame.
    reportedShown = nullptr;
}

std::string DamagePresenter::Figures() const
{
    const double framePixels =
        static_cast<double>(frameWidth > 0 ? frameWidth : 1) *
        static_cast<double>(frameHeight > 0 ? frameHeight : 1);
    // The share is taken against the latest frame size: 1000 pixels over 2 partial frames of 100 x
    // 50 give 10 %.
    const double meanShare =
        partialFrames > 0 ? 100.0 * static_cast<double>(partialPixels) /
                                (static_cast<double>(partialFrames) * framePixels)
                          : 0.0;
    char text[320];
    std::snprintf(text, sizeof text,
                  "frames shown whole: %llu, by changed rectangles: %llu (on average %.1f %% of "
                  "the frame; %llu with nothing to send); frames the program said the changes "
                  "of: %llu",
                  static_cast<unsigned long long>(wholeFrames),
                  static_cast<unsigned long long>(partialFrames), meanShare,
                  static_cast<unsigned long long>(emptyFrames),
                  static_cast<unsigned long long>(reportedFrames));
    return text;
}
