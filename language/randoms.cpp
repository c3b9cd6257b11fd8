/*
 * Produces uniform deviates from two combined congruential generators with a shuffle table, normal
 * deviates from pairs of them, and clock and date readings. uniformrand keeps the first
 * generator's state in the caller's seed and the rest in randstate, so all callers share one
 * table. gaussrand draws through it and parks its spare deviate in gausscache. Both clocks count
 * from their first reading, kept in clockbase.
 */
#include "language/randoms.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "language/records.h"

namespace {

struct Congruential {
    std::int32_t m, a, q, r;
};

// q and r are the quotient and remainder of m divided by a (2147483563 = 40014·53668 + 12211),
// which step needs so that no product exceeds 32 bits.
constexpr Congruential gen1{2147483563, 40014, 53668, 12211};
constexpr Congruential gen2{2147483399, 40692, 52774, 3791};
// This maps the last output, 1..m1-1, onto a table index: 1 + 2147483562/32 = 67108862, and
// 2147483562/67108862 is 31.
constexpr std::int32_t tabledivisor = 1 + (gen1.m - 1) / randtablelen;
constexpr double scale = 0x1.000002p-31;  // 1/m1 as a single-precision value
constexpr double largest = 1.0 - static_cast<double>(1.2e-7f);

// One step a*s mod m without overflow (Schrage's method).
void step(const Congruential& g, std::int32_t& s) {
    std::int32_t k = s / g.q;
    s = g.a * (s - k * g.q) - k * g.r;
    if (s < 0) s += g.m;
}

std::tm localnow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

void puttext(std::string_view value, std::span<char> text) {
    auto len = std::min(value.size(), text.size());
    std::copy_n(value.begin(), len, text.begin());
    std::fill(text.begin() + static_cast<std::ptrdiff_t>(len), text.end(), ' ');
}

}  // namespace

double uniformrand(std::int32_t& seed) {
    auto& st = randstate;
    std::int32_t s = seed;
    if (s <= 0) {
        // -seed as 32-bit arithmetic gives it: the smallest integer stays negative and becomes 1.
        s = s == INT32_MIN ? 1 : std::max(-s, 1);
        st.state2 = s;
        // Eight discarded steps warm up the generator; the next 32 fill the table from its end
        // down to index 0.
        for (int j = randtablelen + 8; j >= 1; --j) {
            step(gen1, s);
            if (j <= randtablelen) st.table[static_cast<std::size_t>(j - 1)] = s;
        }
        st.last = st.table[0];
    }
    step(gen1, s);
    seed = s;
    step(gen2, st.state2);
    auto j = static_cast<std::size_t>(st.last / tabledivisor);
    st.last = st.table[j] - st.state2;
    st.table[j] = s;
    // This keeps the output in 1..m1-1, so the scaled result stays above 0.
    if (st.last < 1) st.last += gen1.m - 1;
    return std::min(scale * st.last, largest);
}

double gaussrand(std::int32_t& seed) {
    if (seed < 0) gausscache.held = false;
    if (gausscache.held) {
        gausscache.held = false;
        return gausscache.value;
    }
    double x = 0.0, y = 0.0, r = 0.0;
    do {
        double u = uniformrand(seed);
        // 2u-1 spreads u over (-1, 1); a pair outside the unit circle, or with r equal to 1, is
        // drawn again.
        x = (u - 1.0) + u;
        u = uniformrand(seed);
        y = (u - 1.0) + u;
        r = x * x + y * y;
    } while (r >= 1.0);
    double f = std::sqrt((2.0 * std::log(r)) / -r);
    gausscache.value = x * f;
    gausscache.held = true;
    return y * f;
}

double cpusecs() {
    std::clock_t ticks = std::clock();
    double t =
        ticks == static_cast<std::clock_t>(-1) ? 0.0 : static_cast<double>(ticks) / CLOCKS_PER_SEC;
    // The first call records the base and returns 0.
    if (clockbase.cpu < 0.0) clockbase.cpu = t;
    return t - clockbase.cpu;
}

std::int32_t wallreading(const std::tm& local) {
    std::int64_t year = local.tm_year + 1900;
    if (year <= 2000) return 0;
    std::int64_t month = local.tm_mon + 1;
    // a is 1 for January and February (month 1 gives a = 1, m = 10), so these count as months of
    // the year before and the leap day falls at the year's end.
    std::int64_t a = (14 - month) / 12;
    std::int64_t y = year + 4800 - a;
    std::int64_t m = month + 12 * a - 3;
    std::int64_t julian =
        local.tm_mday + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
    std::int64_t seconds =
        (julian - 2440588) * 86400 + local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(seconds));
}

std::int32_t wallsecs() {
    std::int32_t reading = wallreading(localnow());
    if (clockbase.wall < 0) clockbase.wall = reading;
    // Unsigned subtraction keeps the difference defined when the 32-bit readings wrap.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(reading) -
                                     static_cast<std::uint32_t>(clockbase.wall));
}

void datetext(const std::tm& local, std::span<char> text) {
    char buffer[32];
    int len = std::snprintf(buffer, sizeof buffer, "%02d-%02d-%04d", local.tm_mday,
                            local.tm_mon + 1, local.tm_year + 1900);
    puttext({buffer, static_cast<std::size_t>(std::max(len, 0))}, text);
}

void timetext(const std::tm& local, std::span<char> text) {
    char buffer[32];
    int len = std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", local.tm_hour, local.tm_min,
                            local.tm_sec);
    puttext({buffer, static_cast<std::size_t>(std::max(len, 0))}, text);
}

void datetext(std::span<char> text) { datetext(localnow(), text); }

void timetext(std::span<char> text) { timetext(localnow(), text); }
