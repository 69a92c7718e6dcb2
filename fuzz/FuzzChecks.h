#pragma once
// What every fuzz target holds a decoder to, on each input: a refusal hands over
// nothing and says why in printable words; an image is within the kit's limit and
// every one of its bytes can be read. A broken rule aborts, which libFuzzer reports as
// a crash with the input that broke it.

#include <cstdint>
#include <string>

class FuzzChecks
{
public:
    // The outcome of one decode: its result, what it stored, its reason.
    struct Outcome
    {
        bool ok = false;
        std::uint8_t* pixels = nullptr;
        int width = -1;
        int height = -1;
        std::string reason;
    };

    // Holds outcome to the contract and releases its pixels.
    static void Expect(Outcome& outcome, const char* decoder);

    // Aborts with a line naming the broken rule unless holds.
    static void Require(bool holds, const char* rule, const std::string& detail = {});
};
