#include "foundation/sorting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using Ints = std::vector<std::int32_t>;

struct SortCase {
    Ints keys;
    int n;
    bool keepperm;
    Ints perm;
    Ints sorted;
    Ints permafter;
};
const SortCase sortcases[] = {
    {{3, 1, 2}, 3, false, {0, 0, 0}, {1, 2, 3}, {2, 3, 1}},
    {{3, 1, 2}, 3, true, {5, 6, 7}, {1, 2, 3}, {6, 7, 5}},  // composes with the given order
    // Equal keys are exchanged by the partition: the exact order is part of the result.
    {{2, 1, 2, 1, 2}, 5, false, {0, 0, 0, 0, 0}, {1, 1, 2, 2, 2}, {4, 2, 5, 1, 3}},
    {{7}, 1, false, {9}, {7}, {1}},
    {{7, 3}, 0, false, {9, 9}, {7, 3}, {9, 9}},  // n = 0 touches nothing
    {{7, 3}, -2, false, {9, 9}, {7, 3}, {9, 9}},
    {{4, 3, 2, 1}, 2, false, {0, 0, 0, 0}, {3, 4, 2, 1}, {2, 1, 0, 0}},  // only the first n
    {{5, 4}, 9, false, {0, 0}, {4, 5}, {2, 1}},                          // n beyond the keys is cut
};

TEST(Sorting, SortintTable) {
    for (const auto& c : sortcases) {
        Ints keys = c.keys, perm = c.perm;
        sortint(keys, perm, c.n, c.keepperm);
        EXPECT_EQ(keys, c.sorted) << "case with n " << c.n;
        EXPECT_EQ(perm, c.permafter) << "case with n " << c.n;
    }
}

// Every member must leave sorted keys whose permutation points back at the original keys.
TEST(Sorting, LargeSortsKeepKeysAndPermutationInStep) {
    std::mt19937 gen(12345);
    for (int n : {2, 17, 1000, 20000}) {
        std::uniform_int_distribution<int> dist(0, n / 3);
        Ints ikeys(n), pairs(2 * n);
        std::vector<double> rkeys(n);
        for (int i = 0; i < n; ++i) {
            ikeys[i] = dist(gen);
            rkeys[i] = dist(gen) * 0.25 - 10;
            pairs[2 * i] = dist(gen) % 5;
            pairs[2 * i + 1] = dist(gen);
        }
        const Ints iorig = ikeys, porig = pairs;
        const std::vector<double> rorig = rkeys;
        Ints iperm(n), rperm(n), pperm(n);
        sortint(ikeys, iperm, n, false);
        sortreal(rkeys, rperm, n, false);
        sortintpairs(pairs, pperm, n, false);
        EXPECT_TRUE(std::is_sorted(ikeys.begin(), ikeys.end())) << n;
        EXPECT_TRUE(std::is_sorted(rkeys.begin(), rkeys.end())) << n;
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(ikeys[i], iorig[iperm[i] - 1]) << n << " " << i;
            ASSERT_EQ(rkeys[i], rorig[rperm[i] - 1]) << n << " " << i;
            ASSERT_EQ(pairs[2 * i], porig[2 * (pperm[i] - 1)]) << n << " " << i;
            ASSERT_EQ(pairs[2 * i + 1], porig[2 * (pperm[i] - 1) + 1]) << n << " " << i;
            if (i > 0) {
                auto a = std::make_pair(pairs[2 * i - 2], pairs[2 * i - 1]);
                auto b = std::make_pair(pairs[2 * i], pairs[2 * i + 1]);
                ASSERT_LE(a, b) << n << " " << i;
            }
        }
        for (Ints* p : {&iperm, &rperm, &pperm}) {
            Ints s = *p;
            std::sort(s.begin(), s.end());
            for (int i = 0; i < n; ++i) ASSERT_EQ(s[i], i + 1);
        }
    }
}

TEST(Sorting, PairsAndColumnsCompareRowByRow) {
    Ints pairs = {1, 5, 1, 2, 0, 9};
    Ints perm(3);
    sortintpairs(pairs, perm, 3, false);
    EXPECT_EQ(pairs, (Ints{0, 9, 1, 2, 1, 5}));
    EXPECT_EQ(perm, (Ints{3, 2, 1}));

    // Columns of three rows: the first rows agree, the last decides; whole columns move.
    Ints cols = {1, 1, 9, 1, 1, 3, 0, 7, 7, 1, 0, 8};
    Ints cperm(4);
    sortintcols(cols, cperm, 3, 4, false);
    EXPECT_EQ(cols, (Ints{0, 7, 7, 1, 0, 8, 1, 1, 3, 1, 1, 9}));
    EXPECT_EQ(cperm, (Ints{3, 4, 2, 1}));
}

TEST(Sorting, SortrealWithNegativesAndTies) {
    std::vector<double> keys = {0.5, -1e300, 0.5, -0.0, 2.0, -3.25};
    Ints perm(6);
    sortreal(keys, perm, 6, false);
    EXPECT_EQ(keys, (std::vector<double>{-1e300, -3.25, -0.0, 0.5, 0.5, 2.0}));
    EXPECT_EQ(perm[0], 2);
    EXPECT_EQ(perm[1], 6);
    EXPECT_EQ(perm[2], 4);
    EXPECT_EQ(perm[3] + perm[4], 1 + 3);
    EXPECT_EQ(perm[5], 5);
}

struct LocateCase {
    std::vector<double> table;
    double x;
    bool exact;
    int index;
};
const LocateCase locatecases[] = {
    {{1, 2, 2, 3}, 2, false, 3},  // the last of equal entries
    {{1, 2, 2, 3}, 2, true, 3},
    {{1, 2, 2, 3}, 0.5, false, 0},
    {{1, 2, 2, 3}, 3, false, 4},
    {{1, 2, 2, 3}, 7, false, 4},
    {{1, 2, 2, 3}, 2.5, false, 3},
    {{1, 2, 2, 3}, 2.5, true, 0},
    {{1, 2, 2, 3}, 1, true, 1},
    {{3, 2, 1}, 2, false, 1},  // descending: table(j) > x >= table(j+1)
    {{3, 2, 1}, 2, true, 0},   // exact mode finds nothing in a descending table
    {{3, 2, 1}, 5, false, 0},
    {{3, 2, 1}, 0, false, 3},
    {{3, 2, 1}, 2.5, false, 1},
    {{5}, 4, false, 1},  // one entry counts as descending
    {{5}, 5, false, 0},
    {{5}, 6, false, 0},
    {{4, 4, 4}, 4, false, 0},  // equal ends count as descending
    {{4, 4, 4}, 3, false, 3},
    {{}, 1, false, 0},
    // A NaN fails every comparison: it never moves the lower end, nor makes a table ascending.
    {{3, 2, 1}, NAN, false, 0},
    {{1, 2, 3}, NAN, false, 0},
    {{NAN, 1, 2}, 1.5, false, 0},
    {{3, 2, NAN}, 2.5, false, 1},
};

TEST(Sorting, LocaterealTable) {
    for (const auto& c : locatecases) {
        int n = static_cast<int>(c.table.size());
        EXPECT_EQ(locatereal(c.x, c.table, n, c.exact), c.index)
            << "x " << c.x << " n " << n << " exact " << c.exact;
    }
    const std::vector<double> big = {1, 2, 3, 4, 5};
    EXPECT_EQ(locatereal(9, big, 3, false), 3);  // only the first n entries count
    EXPECT_EQ(locatereal(9, big, 0, false), 0);
}

struct LocateStrCase {
    std::vector<std::string> table;
    const char* x;
    bool exact;
    int index;
};
const LocateStrCase locatestrcases[] = {
    {{"apple", "pear  ", "plum"}, "pear", true, 2},  // trailing blanks do not count
    {{"apple", "pear", "plum"}, "peach", false, 1},
    {{"apple", "pear", "plum"}, "peach", true, 0},
    {{"apple", "pear", "plum"}, "Zebra", false, 0},      // upper case sorts before lower
    {{"apple", "pear", "plum"}, "\xe9t\xe9", false, 3},  // bytes above 127 sort last
    {{"plum", "pear", "apple"}, "pear", false, 1},       // descending
    {{"plum", "pear", "apple"}, "b", false, 2},
    {{"a\x01", "a"}, "a", false, 2},  // "a" pads with a blank: above "a\x01"
};

TEST(Sorting, LocatestrTable) {
    for (const auto& c : locatestrcases)
        EXPECT_EQ(locatestr(c.x, c.table, static_cast<int>(c.table.size()), c.exact), c.index)
            << c.x;
}

TEST(Sorting, TrueindexCollectsInOrder) {
    const std::vector<char> mask = {0, 1, 2, 0, 1};
    EXPECT_EQ(trueindex(mask, 5), (Ints{2, 3, 5}));
    EXPECT_EQ(trueindex(mask, 3), (Ints{2, 3}));
    EXPECT_EQ(trueindex(mask, 0), Ints{});
    EXPECT_EQ(trueindex(mask, 9), (Ints{2, 3, 5}));
}

}  // namespace
