#pragma once

#include <cstdlib>
#include <random>

// How many random cases each differential test tries: about a second's worth
// by default; scripts/number-differential.sh runs millions.
inline long differentialCount(long fallback)
{
    const char* v = std::getenv("KAVRELON_DIFFERENTIAL_COUNT");
    return v ? std::atol(v) : fallback;
}

// `check` on as many random cases of `make` as differentialCount says.
template <class Make, class Check>
void differential(unsigned seed, long fallback, Make make, Check check)
{
    std::mt19937_64 rng(seed);
    const long n = differentialCount(fallback);
    for (long i = 0; i < n; ++i)
        check(make(rng));
}
