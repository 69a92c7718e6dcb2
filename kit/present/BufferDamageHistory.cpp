#include "kit/present/BufferDamageHistory.h"

std::uint64_t BufferDamageHistory::Record(const KitRect* rects, int count)
{
    ++frameNumber;
    FrameRects& changed = history[frameNumber % kFrames];
    changed.frame = frameNumber;
    changed.count = count >= 0 && count <= kMaxRects ? count : -1;
    for (int index = 0; index < changed.count; ++index)
        changed.rects[index] = rects[index];
    return frameNumber;
}

bool BufferDamageHistory::RepaintWhole(std::uint64_t held) const
{
    // The frames after `held`, up to the latest, changed only their rectangles, if all
    // of them are still in the history.
    bool whole = held == 0 || frameNumber - held > kFrames;
    for (std::uint64_t frame = held + 1; !whole && frame <= frameNumber; ++frame)
        whole = history[frame % kFrames].frame != frame || history[frame % kFrames].count < 0;
    return whole;
}

void BufferDamageHistory::Forget()
{
    for (FrameRects& each : history)
        each = FrameRects{};
}

void BufferDamageHistory::Restart()
{
    Forget();
    frameNumber = 0;
}
