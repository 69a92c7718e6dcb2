#include "kit/present/BufferDamageHistory.h"

#include <algorithm>

namespace
{
std::int64_t Area(const KitRect& rect)
{
    return std::int64_t{rect.width} * rect.height;
}

KitRect Bounds(const KitRect& a, const KitRect& b)
{
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width);
    const int bottom = std::max(a.y + a.height, b.y + b.height);
    return KitRect{left, top, right - left, bottom - top};
}

// Beyond this many rectangles they are painted as they are: the merging's passes grow
// with the cube of the count, and so many rectangles are rare (a frame with more than
// kMaxRects is painted whole).
constexpr int kMostMerged = 64;

// Merges rects[0 .. count - 1] pairwise, in place and keeping their order, wherever a
// pair's bounding box holds no more pixels than the two do apart; the new count.
int Merge(KitRect* rects, int count)
{
    if (count > kMostMerged)
        return count;
    bool merged = true;
    while (merged)
    {
        merged = false;
        for (int first = 0; first < count; ++first)
            for (int second = first + 1; second < count;)
            {
                const KitRect box = Bounds(rects[first], rects[second]);
                if (Area(box) > Area(rects[first]) + Area(rects[second]))
                {
                    ++second;
                    continue;
                }
                rects[first] = box;
                std::copy(rects + second + 1, rects + count, rects + second);
                --count;
                merged = true;
            }
    }
    return count;
}
}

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

int BufferDamageHistory::RectsSince(std::uint64_t held, KitRect* into) const
{
    if (RepaintWhole(held))
        return 0;
    int count = 0;
    for (std::uint64_t frame = held + 1; frame <= frameNumber; ++frame)
    {
        const FrameRects& changed = history[frame % kFrames];
        for (int index = 0; index < changed.count; ++index)
            if (changed.rects[index].width > 0 && changed.rects[index].height > 0)
                into[count++] = changed.rects[index];
    }
    return Merge(into, count);
}
