#pragma once
// Random numbers and clocks: the uniform and normal generators behind rand and gauss, a CPU clock
// and a wall clock that count from their first reading, and the local date and time as texts.

#include <array>
#include <cstdint>
#include <ctime>
#include <span>

constexpr int randtablelen = 32;  // entries of the shuffle table

// State of the uniform generator apart from the caller's seed.
struct RandState {
    std::int32_t state2 = 123456789;                 // second congruential generator
    std::array<std::int32_t, randtablelen> table{};  // shuffle table, entry k at index k-1
    std::int32_t last = 0;                           // last output before scaling
};

// The second normal deviate of the last pair, while it has not been handed out.
struct GaussCache {
    double value = 0.0;
    bool held = false;
};

// First readings of the two clocks; negative while a clock has not been read.
struct ClockBase {
    std::int32_t wall = -1;
    double cpu = -1.0;
};

// Returns the next uniform deviate in (0, 1) and advances the seed; a seed of 0 or less restarts
// the generator from -seed.
double uniformrand(std::int32_t& seed);

// Returns the next standard normal deviate (polar method on uniformrand); a negative seed drops
// the held second deviate.
double gaussrand(std::int32_t& seed);

// Returns the CPU seconds (user plus system) of the process since the first call; 0 when the
// platform cannot tell.
double cpusecs();

// Returns the whole seconds of the local clock since the first call.
std::int32_t wallsecs();

// The seconds from 1970-01-01 00:00 to a local date and time, ignoring the time zone, wrapped to
// 32 bits; 0 for a year up to 2000.
std::int32_t wallreading(const std::tm& local);

// Writes the current local date as dd-mm-yyyy, or the time as hh:mm:ss, into the text, padded with
// blanks or cut to its length. The forms with a given time serve the tests.
void datetext(std::span<char> text);
void timetext(std::span<char> text);
void datetext(const std::tm& local, std::span<char> text);
void timetext(const std::tm& local, std::span<char> text);
