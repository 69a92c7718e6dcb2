#include "kit/present/FrameCallbackWatch.h"

FrameCallbackWatch::Change FrameCallbackWatch::Observe(std::uint64_t nowMs, bool awaiting,
                                                       std::uint64_t answered)
{
    // Answers are counted before the wait is judged: a reading late because the program
    // itself was busy finds the answer that came meanwhile.
    const bool newAnswer = answered != lastAnswered;
    lastAnswered = answered;
    if (newAnswer && wasAwaiting && !hidden && nowMs - awaitedSince > longestWaitMs)
        longestWaitMs = nowMs - awaitedSince;
    // A callback awaited anew: the first seen, or one asked for after an answer.
    if (awaiting && (!wasAwaiting || newAnswer))
        awaitedSince = nowMs;
    wasAwaiting = awaiting;
    if (hidden && newAnswer)
    {
        hidden = false;
        return Change::Shown;
    }
    if (!hidden && awaiting && nowMs - awaitedSince >= kSilenceMs)
    {
        hidden = true;
        return Change::Hidden;
    }
    return Change::None;
}
