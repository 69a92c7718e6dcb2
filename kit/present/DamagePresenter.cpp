#include "kit/present/DamagePresenter.h"

#include "kit/KitLog.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <utility>

bool DamagePresenter::PartialAllowed(const char* optionValue)
{
    if (!optionValue)
        return true;
    // As SDL reads a boolean hint: "0" and "false" in any case are off.
    std::string value(optionValue);
    for (char& letter : value)
        letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    return value != "0" && value != "false";
}

void DamagePresenter::Open(const char* runWholeReasonValue, std::string where, std::string how)
{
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
    frameWidth = 0;
    frameHeight = 0;
    damage.Forget();
}

void DamagePresenter::SayWay(const char* wholeReason)
{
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

bool DamagePresenter::BeginFrame(int width, int height, const char* whyWholeNow)
{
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
    damage.Find(frame, frameStride, shown, shownStride, frameWidth, frameHeight);
    damage.CopyDamaged(frame, frameStride, shown, shownStride);
    // Where the texts stood in the last frame, the screen still shows them.
    for (int index = 0; index < lastTextCount; ++index)
        damage.Add(lastTexts[index]);
}

void DamagePresenter::AddText(const DamageRect& place)
{
    damage.Spoil(place);
    if (textCount == kMaxTexts)
    {
        textsOverflowed = true;
        return;
    }
    texts[textCount++] = place;
    if (!wholeThisFrame)
        damage.Add(place);
}

void DamagePresenter::EndFrame()
{
    if (ShowWhole())
        ++wholeFrames;
    else
    {
        ++partialFrames;
        partialPixels += damage.Pixels();
    }
    std::memcpy(lastTexts, texts, sizeof(DamageRect) * static_cast<std::size_t>(textCount));
    lastTextCount = textCount;
}

std::string DamagePresenter::Figures() const
{
    const double framePixels =
        static_cast<double>(frameWidth > 0 ? frameWidth : 1) *
        static_cast<double>(frameHeight > 0 ? frameHeight : 1);
    const double meanShare =
        partialFrames > 0 ? 100.0 * static_cast<double>(partialPixels) /
                                (static_cast<double>(partialFrames) * framePixels)
                          : 0.0;
    char text[192];
    std::snprintf(text, sizeof text,
                  "frames shown whole: %llu, by changed rectangles: %llu (on average %.1f %% of "
                  "the frame)",
                  static_cast<unsigned long long>(wholeFrames),
                  static_cast<unsigned long long>(partialFrames), meanShare);
    return text;
}
