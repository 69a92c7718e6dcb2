/*
 * Steps the generator: seed 1 gives state 2745024, returning 41.
 */
#include "app/C_Random.h"

int C_Random::Next()
{
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7fffu);
}
