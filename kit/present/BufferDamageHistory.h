#pragma once
// What each of a few frame buffers that take turns on the screen must be repainted with
// to show the latest frame. A buffer the compositor still holds is not written, so it
// misses the frames shown meanwhile: the history keeps the changed rectangles of the
// last kFrames frames, and a buffer that holds a frame still in it gets the rectangles
// of every frame after its own; an older one, or one that holds none yet, is repainted
// whole. Frames are numbered from 1 as they are recorded; 0 stands for no picture.

#include "kit/KitCore.h"

#include <cstdint>

class BufferDamageHistory
{
public:
    // Frames whose rectangles are kept for a buffer that missed them.
    static constexpr int kFrames = 4;
    static constexpr int kMaxRects = 64;

    // Records the next frame: rects[0 .. count - 1] changed, or everything did (count < 0
    // or more than kMaxRects). Returns the frame's number.
    std::uint64_t Record(const KitRect* rects, int count);
    // The latest frame recorded; 0: none.
    std::uint64_t Latest() const { return frameNumber; }

    // Whether a buffer that holds frame `held` must be repainted whole to show the
    // latest frame.
    bool RepaintWhole(std::uint64_t held) const;
    // Calls paint(const KitRect&) for rectangles that together cover each rectangle of the
    // frames after `held` up to the latest, where the buffer need not be repainted whole:
    // the frames' rectangles oldest first, but two of them that overlap, or lie so close
    // that their bounding box holds no more pixels than the two, as that box once. (A
    // sprite's square moved a little from one frame to the next is painted once, not
    // twice over.) Allocates nothing.
    template <class Paint>
    void ForEachRectSince(std::uint64_t held, Paint paint) const
    {
        KitRect since[kFrames * kMaxRects];
        const int count = RectsSince(held, since);
        for (int index = 0; index < count; ++index)
            paint(since[index]);
    }

    // The buffers were made anew: no rectangle kept tells what they hold. The numbering
    // goes on.
    void Forget();
    // Forget, and the numbering starts again from 1.
    void Restart();

private:
    // The rectangles ForEachRectSince paints, into `into` (room for kFrames * kMaxRects);
    // their count.
    int RectsSince(std::uint64_t held, KitRect* into) const;

    struct FrameRects
    {
        std::uint64_t frame = 0;
        // -1: the frame changed everything.
        int count = -1;
        KitRect rects[kMaxRects] = {};
    };

    FrameRects history[kFrames];
    std::uint64_t frameNumber = 0;
};
