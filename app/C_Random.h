#pragma once
// The classic 15-bit linear congruential generator, so that every run draws the
// same numbers on every platform.

#include <cstdint>

class C_Random
{
public:
    explicit C_Random(std::uint32_t seed = 1) : state(seed) {}

    // Returns a value from 0 to 32767: bits 16 to 30 of the next state.
    int Next();

private:
    std::uint32_t state;
};
