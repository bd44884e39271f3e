#pragma once

#include <cstdint>
#include <random>
#include <string>

// Field texts a user might type, drawn at random: mostly plausible numbers in
// many spellings, some numbers at the edges of what the Runs can take, and
// texts that are no number at all (markup, other scripts, control
// characters, long junk). Reproducible from the seed.
class RandomTexts {
public:
    // What the field holds, which decides the plausible range of a number.
    enum class Field { Area, Permittivity, Potential, Density, Voltage };

    RandomTexts(std::uint64_t seed, char separator) : rng_(seed), separator_(separator) {}

    // Any text: mostly plausible, sometimes at the edges, sometimes invalid.
    std::string text(Field field);
    // A number in the field's plausible range, in one of many spellings.
    std::string plausible(Field field);

    // A uniformly drawn whole number in [0, n).
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }

private:
    std::string spelled(double value);
    std::string edge();
    std::string invalid();
    std::string junk(std::size_t length);

    std::mt19937_64 rng_;
    char separator_;
};
