// The text cache over a core's renderer: each text and colour rendered once, the least
// recently used one given way when full, failures and empty texts not kept.

#include "kit/present/TextCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Hands out numbered renderings and records what it rendered and freed; a text
// "fails" cannot be rendered.
class CountingRenderer
{
public:
    using Handle = int;
    // Handles are counted up from 1, so 0 never stands for a rendering.
    static constexpr Handle kNone = 0;

    // A failure returns before anything is recorded, so rendered lists successes only. Of the
    // colour just the red part is noted, enough to tell white (255) from green (0).
    Handle Render(const char* text, const KitColour& colour)
    {
        if (std::string(text) == "fails")
            return kNone;
        rendered.push_back(std::string(text) + "/" + std::to_string(colour.red));
        return ++lastHandle;
    }

    // Frees are kept in the order they arrive, which the eviction and release tests compare
    // exactly.
    void Free(const Handle& handle) { freed.push_back(handle); }

    std::vector<std::string> rendered;
    std::vector<int> freed;
    int lastHandle = 0;
};

constexpr KitColour kWhite{255, 255, 255, 255};
constexpr KitColour kGreen{0, 255, 0, 255};

TEST(TextCache, RendersEachTextAndColourOnce)
{
    // Room for four while three are kept, so nothing is evicted and each repeat must come from the
    // cache.
    TextCache<CountingRenderer> cache(4);
    const int hint = cache.Get("Press Esc to Exit", kWhite);
    EXPECT_EQ(cache.Get("Press Esc to Exit", kWhite), hint);
    EXPECT_NE(cache.Get("Press Esc to Exit", kGreen), hint) << "another colour, another rendering";
    EXPECT_NE(cache.Get("FPS: ", kWhite), hint);
    const std::vector<std::string> expected{"Press Esc to Exit/255", "Press Esc to Exit/0",
                                            "FPS: /255"};
    EXPECT_EQ(cache.GetRenderer().rendered, expected);
    EXPECT_EQ(cache.Size(), 3u);
}

TEST(TextCache, TheLeastRecentlyUsedGivesWayWhenFull)
{
    TextCache<CountingRenderer> cache(2);
    const int first = cache.Get("one", kWhite);
    const int second = cache.Get("two", kWhite);
    // This Get is also a step of the test: it makes 'two' the oldest before 'three' needs a place.
    EXPECT_EQ(cache.Get("one", kWhite), first) << "'one' is now the more recent";
    cache.Get("three", kWhite);
    EXPECT_EQ(cache.GetRenderer().freed, std::vector<int>{second}) << "'two' gives way";
    EXPECT_EQ(cache.Get("one", kWhite), first) << "'one' stays";
    EXPECT_EQ(cache.Size(), 2u);
}

TEST(TextCache, FailuresAndEmptyTextsAreNotKept)
{
    TextCache<CountingRenderer> cache(2);
    EXPECT_EQ(cache.Get("fails", kWhite), CountingRenderer::kNone);
    EXPECT_EQ(cache.Get("", kWhite), CountingRenderer::kNone);
    EXPECT_EQ(cache.Get(nullptr, kWhite), CountingRenderer::kNone);
    EXPECT_EQ(cache.Size(), 0u);
    // An empty text that reached the renderer would be listed as "/255". A null one must be turned
    // away earlier still, as Render builds a std::string from it.
    EXPECT_TRUE(cache.GetRenderer().rendered.empty());
}

TEST(TextCache, ReleaseFreesEveryRendering)
{
    TextCache<CountingRenderer> cache(3);
    const int one = cache.Get("one", kWhite);
    const int two = cache.Get("two", kWhite);
    cache.Release();
    EXPECT_EQ(cache.GetRenderer().freed, (std::vector<int>{one, two}));
    EXPECT_EQ(cache.Size(), 0u);
    // The renderer goes on counting after a release, so a new rendering gets 3 where the old one
    // had 1.
    EXPECT_NE(cache.Get("one", kWhite), one) << "rendered afresh after a release";
}
}
