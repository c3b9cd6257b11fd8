#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "language/randoms.h"
#include "language/records.h"
#include "language/reset.h"

namespace {

// Draws with a seed variable that holds 1 at every call, as rand without arguments does.
std::vector<double> freshseeds(int count) {
    std::vector<double> values;
    for (int k = 0; k < count; ++k) {
        std::int32_t seed = 1;
        values.push_back(uniformrand(seed));
    }
    return values;
}

TEST(Randoms, PublishedUniformSequences) {
    struct Case {
        std::int32_t restart;
        bool carried;
        std::vector<double> want;
    };
    const Case cases[] = {
        {1, false, {0.6554164005380956, 0.20099520145671695, 0.8936224588040831}},
        {0, true, {0.28538092181901786}},
        {-1, true, {0.28538092181901786}},
        {-7, true, {0.45206038594592596, 0.8885130134687313, 0.3178740857987461}},
    };
    for (const auto& c : cases) {
        resetlanguage();
        std::vector<double> got;
        if (!c.carried) {
            got = freshseeds(static_cast<int>(c.want.size()));
        } else {
            std::int32_t seed = c.restart;
            for (std::size_t k = 0; k < c.want.size(); ++k) got.push_back(uniformrand(seed));
        }
        EXPECT_EQ(got, c.want) << "seed " << c.restart;
    }
}

// A restart followed by draws with a fresh seed each time agrees with the carried seed only as long
// as the table entries read were filled by the restart.
TEST(Randoms, FreshSeedsDivergeAtTheSixthDraw) {
    resetlanguage();
    std::int32_t seed = -7;
    std::vector<double> carried;
    for (int k = 0; k < 6; ++k) carried.push_back(uniformrand(seed));
    resetlanguage();
    seed = -7;
    std::vector<double> fresh{uniformrand(seed)};
    for (double v : freshseeds(5)) fresh.push_back(v);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(fresh[k], carried[k]) << k;
    EXPECT_NE(fresh[5], carried[5]);
}

TEST(Randoms, RestartAndSeedUpdate) {
    resetlanguage();
    std::int32_t seed = 1;
    uniformrand(seed);
    EXPECT_EQ(seed, 40014);
    // The most negative seeds restart without overflow; the smallest one restarts from 1.
    for (std::int32_t restart : {INT_MIN + 1, INT_MIN}) {
        seed = restart;
        double v = uniformrand(seed);
        EXPECT_GT(v, 0.0);
        EXPECT_LT(v, 1.0);
        EXPECT_GT(seed, 0);
    }
    seed = INT_MIN;
    double lowest = uniformrand(seed);
    seed = -1;
    EXPECT_EQ(uniformrand(seed), lowest);
}

// The table entry read minus the second generator's state decides the output: a difference of 1
// gives the smallest deviate, one of 0 wraps to the largest scaled value, which is capped.
TEST(Randoms, OutputStaysInsideTheOpenInterval) {
    struct Case {
        std::int32_t difference;
        double want;
    };
    const Case cases[] = {{1, 4.656613428188905e-10}, {0, 0.9999998800000043}};
    for (const auto& c : cases) {
        resetlanguage();
        std::int32_t seed = 1;
        uniformrand(seed);
        std::int32_t state2 = randstate.state2;
        resetlanguage();
        randstate.table[0] = state2 + c.difference;
        seed = 1;
        EXPECT_EQ(uniformrand(seed), c.want) << c.difference;
    }
}

TEST(Randoms, PublishedGaussPair) {
    resetlanguage();
    std::int32_t seed = 1;
    EXPECT_NEAR(gaussrand(seed), -1.1147121808, 1e-10);
    EXPECT_TRUE(gausscache.held);
    seed = 1;
    EXPECT_NEAR(gaussrand(seed), 0.5794039280, 1e-10);
    EXPECT_FALSE(gausscache.held);
    // A negative seed drops a held value and restarts.
    seed = 1;
    gaussrand(seed);
    seed = -3;
    double restarted = gaussrand(seed);
    resetlanguage();
    seed = -3;
    EXPECT_EQ(gaussrand(seed), restarted);
    // A restart of the uniform generator alone keeps the held value.
    resetlanguage();
    seed = 1;
    gaussrand(seed);
    seed = -5;
    uniformrand(seed);
    seed = 1;
    EXPECT_NEAR(gaussrand(seed), 0.5794039280, 1e-10);
}

TEST(Clocks, FirstReadingsAreZero) {
    resetlanguage();
    EXPECT_EQ(cpusecs(), 0.0);
    EXPECT_GE(cpusecs(), 0.0);
    EXPECT_EQ(wallsecs(), 0);
    EXPECT_GE(clockbase.wall, 0);
}

std::tm moment(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

TEST(Clocks, WallReadingsAndTexts) {
    struct Case {
        std::tm when;
        std::int32_t reading;
        const char* date;
        const char* time;
    };
    const Case cases[] = {
        {moment(2000, 12, 31, 23, 59, 59), 0, "31-12-2000", "23:59:59"},
        {moment(2001, 1, 1, 0, 0, 0), 978307200, "01-01-2001", "00:00:00"},
        {moment(2026, 12, 14, 15, 12, 5), 1797261125, "14-12-2026", "15:12:05"},
        {moment(2038, 1, 19, 3, 14, 8), INT_MIN, "19-01-2038", "03:14:08"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wallreading(c.when), c.reading) << c.date;
        std::string date(10, '#'), time(8, '#');
        datetext(c.when, date);
        timetext(c.when, time);
        EXPECT_EQ(date, c.date);
        EXPECT_EQ(time, c.time);
    }
    std::string shortdate(5, '#'), longtime(12, '#');
    datetext(moment(2024, 3, 5, 7, 8, 9), shortdate);
    timetext(moment(2024, 3, 5, 7, 8, 9), longtime);
    EXPECT_EQ(shortdate, "05-03");
    EXPECT_EQ(longtime, "07:08:09    ");
}

}  // namespace
