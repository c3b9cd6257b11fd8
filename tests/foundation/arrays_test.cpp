/*
 * Checks the resize rules of the growable tables: each case fills a table with values it can
 * recognise, resizes it and checks the new extent and which elements kept their place. For a table
 * of lines, a headroom of 0 gives exactly the asked size. A positive headroom leaves a table that
 * is large enough alone and grows one that is too small to the asked size plus the headroom. A
 * negative headroom never shrinks and grows only to the asked size. Rank 2, rank 3, bounded, text
 * and paired tables are checked the same way, and death tests check that a table that cannot be
 * held ends the program with the allocation message.
 */
#include "foundation/arrays.h"
#include "foundation/messages.h"
#include "foundation/records.h"
#include "tests/sanitizer.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

std::string tagged(const char* prefix, std::size_t i) {
    std::string s = prefix;
    s += std::to_string(i);
    return s;
}

Lines numbered(int n) {
    Lines v;
    for (int i = 1; i <= n; ++i) v.push_back("line " + std::to_string(i));
    return v;
}

// Elements 1..k of a hold what numbered() put there.
void expectkept(const Lines& a, int k, const char* what) {
    // A failed ASSERT returns from this helper only, so a table that came out too short is
    // reported without indexing past its end.
    ASSERT_GE(static_cast<int>(a.size()), k) << what;
    for (int i = 1; i <= k; ++i) EXPECT_EQ(a[i - 1], "line " + std::to_string(i)) << what;
}

struct Resize1Case {
    const char* what;
    int extent;
    int n;
    int headroom;
    int newextent;
    int kept;
};
// For example, "grows to n plus headroom": 5 elements asked for 6 with headroom 500 are too few,
// so the table becomes 6 + 500 = 506 long and keeps its 5 lines; asked for 3 with the same
// headroom it stays at 5. A first storage takes the headroom too, and a negative n on an empty
// table gives no elements.
const Resize1Case resize1cases[] = {
    {"exact, same size: untouched", 5, 5, 0, 5, 5},
    {"exact shrink", 5, 3, 0, 3, 3},
    {"exact growth", 5, 8, 0, 8, 5},
    {"large enough for growing mode", 5, 3, 500, 5, 5},
    {"grows to n plus headroom", 5, 6, 500, 506, 5},
    {"negative headroom adds nothing", 5, 7, -3, 7, 5},
    {"negative headroom is growing mode", 5, 3, -3, 5, 5},
    {"first storage takes the headroom", 0, 1, 500, 501, 0},
    {"first storage, exact", 0, 0, 0, 0, 0},
    {"first storage, negative n", 0, -4, 0, 0, 0},
    {"first storage, negative n with headroom", 0, -4, 3, 0, 0},
};

TEST(GrowArrays, ResizeRuleOnLines) {
    for (const auto& c : resize1cases) {
        Lines a = numbered(c.extent);
        resizelines(a, c.n, c.headroom);
        EXPECT_EQ(static_cast<int>(a.size()), c.newextent) << c.what;
        expectkept(a, c.kept, c.what);
    }
}

// The extents a table passes through as its callers use it.
struct GrowthStep {
    int n;
    int headroom;
    int extent;
};
struct GrowthCase {
    const char* what;
    std::vector<GrowthStep> steps;
};
// Each step resizes the tables left by the previous step. With headroom 500 the macro lines become
// 501 at n 1, stay there up to n 501, become 502 + 500 = 1002 at n 502, and a later n of 10 leaves
// 1503 in place; with headroom 0 the host queue follows n exactly, down to 0 and up again.
const GrowthCase growthcases[] = {
    {"macro lines, headroom 500",
     {{1, 500, 501},
      {2, 500, 501},
      {501, 500, 501},
      {502, 500, 1002},
      {1003, 500, 1503},
      {10, 500, 1503}}},
    {"host queue, exact",
     {{1, 0, 1}, {2, 0, 2}, {3, 0, 3}, {2, 0, 2}, {1, 0, 1}, {0, 0, 0}, {1, 0, 1}}},
    {"if-stack, headroom 1", {{1, 1, 2}, {2, 1, 2}, {3, 1, 4}, {5, 1, 6}, {1, 1, 6}}},
    {"definitions, headroom 200", {{1, 0, 1}, {2, 200, 202}, {202, 200, 202}, {203, 200, 403}}},
};

TEST(GrowArrays, ExtentSequences) {
    for (const auto& c : growthcases) {
        Lines lines;
        std::vector<char> flags;
        std::vector<std::int32_t> ints;
        std::vector<double> reals;
        for (const auto& s : c.steps) {
            const int before = static_cast<int>(lines.size());
            // Every element is written again before the step, so the first `before` elements carry
            // their own line whatever a grown part held, and expectkept can check that the resize
            // moved them over.
            for (int i = 0; i < before; ++i) lines[i] = "line " + std::to_string(i + 1);
            resizelines(lines, s.n, s.headroom);
            resizelog(flags, s.n, s.headroom);
            resizeint(ints, s.n, s.headroom);
            resizeptrdbl(reals, s.n, s.headroom);
            EXPECT_EQ(static_cast<int>(lines.size()), s.extent) << c.what << " n " << s.n;
            EXPECT_EQ(static_cast<int>(flags.size()), s.extent) << c.what << " n " << s.n;
            EXPECT_EQ(static_cast<int>(ints.size()), s.extent) << c.what << " n " << s.n;
            EXPECT_EQ(static_cast<int>(reals.size()), s.extent) << c.what << " n " << s.n;
            expectkept(lines, std::min(before, s.extent), c.what);
        }
    }
}

// Each element holds 100 times its column plus its row, both counted from 1, so a(2, 1) holds 203
// and an element that lands in another place shows a wrong number.
void fill2(Array2<double>& a) {
    for (int j = 0; j < a.ext[1]; ++j)
        for (int i = 0; i < a.ext[0]; ++i) a(i, j) = 100.0 * (j + 1) + (i + 1);
}

TEST(GrowArrays, Rank2KeepsTheBlockInColumns) {
    Array2<double> a;
    resizedbl2(a, 10, 4, 0, 0);
    fill2(a);
    resizedbl2(a, 11, 2, 11, 0);  // rows grow with headroom, columns shrink to the size
    // Rows: 11 asked with headroom 11 against 10 held gives 11 + 11 = 22. Columns: 2 asked with
    // headroom 0 gives exactly 2. That makes 22 x 2 = 44 elements.
    ASSERT_EQ(a.ext[0], 22);
    ASSERT_EQ(a.ext[1], 2);
    ASSERT_EQ(a.elems.size(), 44u);
    // The column length changed from 10 to 22, so the elements moved in the flat storage while
    // their (i, j) places must not.
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 10; ++i) EXPECT_EQ(a(i, j), 100.0 * (j + 1) + (i + 1)) << i << "," << j;
}

// List data: each row read grows the rows by their count, the end of the block trims exactly.
struct ListCase {
    int columns;
    std::vector<std::pair<int, int>> rowextents;
    int trimcolumns;
};
// Each pair is (rows read, row extent after them). The headroom equals the rows so far, so each
// growth doubles: row 1 gives 2, row 3 gives 6, row 7 gives 14, and the rows in between fit.
const ListCase listcases[] = {
    {3, {{1, 2}, {2, 2}, {3, 6}, {4, 6}, {6, 6}, {7, 14}}, 3},
    {1, {{1, 2}, {2, 2}, {3, 6}}, 2},  // fewer than 2 columns still get 2
};

TEST(GrowArrays, ListDataGrowth) {
    for (const auto& c : listcases) {
        Array2<double> a;
        const int cols = std::max(c.columns, 2);
        int rows = 0;
        for (auto [row, extent] : c.rowextents) {
            while (rows < row) {
                ++rows;
                resizedbl2(a, rows, cols, rows, 0);
                for (int j = 0; j < cols; ++j) a(rows - 1, j) = rows * 10.0 + j;
            }
            EXPECT_EQ(a.ext[0], extent) << "row " << row;
            EXPECT_EQ(a.ext[1], cols);
        }
        // Both headrooms are 0, so the rows shrink to exactly those read and every value read must
        // survive.
        resizedbl2(a, rows, cols, 0, 0);
        EXPECT_EQ(a.ext[0], rows);
        EXPECT_EQ(a.ext[1], c.trimcolumns);
        ASSERT_EQ(a.elems.size(), static_cast<std::size_t>(rows * cols));
        for (int r = 1; r <= rows; ++r)
            for (int j = 0; j < cols; ++j) EXPECT_EQ(a(r - 1, j), r * 10.0 + j) << r << "," << j;
    }
}

struct Rank2ModeCase {
    const char* what;
    bool largest;
    int s1, s2, h1, h2;
    int e1, e2;
};
// Every case starts from 4 x 4. In "a dimension too small reallocates both", 5 rows with headroom
// 1 give 6, and the 2 columns, which would fit, still become 2 + 1 = 3. With resizeptrint2 the
// largest headroom decides: 0 (of 0 and -5) gives exactly 3 x 2; -1 keeps 4 x 4 though 9 x 9 is
// asked; 2 turns 5 rows into 7 while the 4 columns stay.
const Rank2ModeCase rank2modecases[] = {
    {"fits in growing mode", false, 3, 4, 5, 0, 4, 4},
    {"exact when both headrooms are 0", false, 3, 4, 0, 0, 3, 4},
    {"a dimension too small reallocates both", false, 5, 2, 1, 1, 6, 3},
    {"negative headroom is growing mode", false, 5, 2, -1, 0, 5, 2},
    {"referenced: largest 0 is exact", true, 3, 2, 0, -5, 3, 2},
    {"referenced: negative largest keeps", true, 9, 9, -1, -2, 4, 4},
    {"referenced: positive largest grows", true, 5, 4, 2, -1, 7, 4},
};

TEST(GrowArrays, Rank2Modes) {
    for (const auto& c : rank2modecases) {
        Array2<std::int32_t> a;
        resizeint2(a, 4, 4, 0, 0);
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) a(i, j) = 10 * i + j;
        if (c.largest)
            resizeptrint2(a, c.s1, c.s2, c.h1, c.h2);
        else
            resizeint2(a, c.s1, c.s2, c.h1, c.h2);
        EXPECT_EQ(a.ext[0], c.e1) << c.what;
        EXPECT_EQ(a.ext[1], c.e2) << c.what;
        // Only the block that was filled, is still held and was asked for can be compared.
        const int k1 = std::min({4, c.e1, c.s1}), k2 = std::min({4, c.e2, c.s2});
        for (int j = 0; j < k2; ++j)
            for (int i = 0; i < k1; ++i) EXPECT_EQ(a(i, j), 10 * i + j) << c.what;
    }
}

TEST(GrowArrays, Rank3KeepsTheBlock) {
    Array3<std::int32_t> a;
    resizeint3(a, 2, 3, 2, 0, 0, 0);
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 2; ++i) a(i, j, k) = 100 * i + 10 * j + k;
    // 2 x 3 x 2 asked as 3 x 2 x 4 with headroom 1 on the first dimension gives 4 x 2 x 4, and the
    // 2 x 2 x 2 block common to both must keep its values.
    resizeint3(a, 3, 2, 4, 1, 0, 0);
    ASSERT_EQ(a.ext, (std::array<int, 3>{4, 2, 4}));
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i) EXPECT_EQ(a(i, j, k), 100 * i + 10 * j + k);
    Array3<char> flags;
    resizelog3(flags, 1, 1, 1, 0, 0, 0);
    resizelog3(flags, 5, 5, 5, -1, -1, -1);  // largest headroom negative: unchanged
    EXPECT_EQ(flags.elems.size(), 1u);
}

struct BoundsCase {
    const char* what;
    int lo, hi, headroom;
    int newlo, newhi;
    int keptfrom, keptto;
};
// Every case starts from 1..10 holding 7k. A new lower bound, 0, gives a fresh 0..25 of zeros. An
// upper bound of 12 with headroom 5 grows to 17 and keeps 1..10. An upper bound of 8 with headroom
// 5 fits, so the bounds stay 1..10. A keptto of 0 marks a case that keeps nothing.
const BoundsCase boundscases[] = {
    {"new lower bound keeps nothing", 0, 20, 5, 0, 25, 1, 0},
    {"growth keeps the elements", 1, 12, 5, 1, 17, 1, 10},
    {"large enough", 1, 8, 5, 1, 10, 1, 10},
    {"exact shrink", 1, 4, 0, 1, 4, 1, 4},
    {"exact, same bounds", 1, 10, 0, 1, 10, 1, 10},
};

TEST(GrowArrays, BoundedTables) {
    for (const auto& c : boundscases) {
        BoundedArray<std::int32_t> a;
        resizeintb(a, 1, 10, 0);
        for (int k = 1; k <= 10; ++k) a[k] = 7 * k;
        resizeintb(a, c.lo, c.hi, c.headroom);
        EXPECT_EQ(a.lo, c.newlo) << c.what;
        EXPECT_EQ(a.hi(), c.newhi) << c.what;
        for (int k = c.keptfrom; k <= c.keptto; ++k) EXPECT_EQ(a[k], 7 * k) << c.what;
        if (c.keptto == 0) {
            for (int k = a.lo; k <= a.hi(); ++k) EXPECT_EQ(a[k], 0) << c.what;
        }
    }
    BoundedArray<double> d;
    resizedblb(d, 5, 4, 0);  // storage of extent 0 ...
    EXPECT_TRUE(d.allocated);
    resizedblb(d, 1, 3, 2);  // ... counts as running from 1 to 0: grows, keeps bound 1
    EXPECT_EQ(d.lo, 1);
    EXPECT_EQ(d.hi(), 5);
    BoundedArray<std::int32_t> fresh;
    // A table without storage also takes the headroom on its upper bound: -3..3 with headroom 2
    // becomes -3..5.
    resizeptrintb(fresh, -3, 3, 2);
    EXPECT_EQ(fresh.lo, -3);
    EXPECT_EQ(fresh.hi(), 5);
}

struct StrsCase {
    const char* what;
    int n;
    int headroom;
    int control;
    int len;
    std::vector<std::string> elems;
};
// Every case starts from two texts of length 10. longestlen takes the length of the longest text
// without trailing blanks, 4. A negative control gives at least its magnitude and at least the
// length now: 20 for -20, 10 for -5. A positive one sets the length and cuts, so 3 gives "abc". A
// control of 0 keeps the length. In the last case, n 1 with headroom 2 gives 3 texts, and both old
// texts stay, cut to 6.
const StrsCase strscases[] = {
    {"longest trimmed text", 2, 0, longestlen, 4, {"ab  ", "abcd"}},
    {"never shorter than asked",
     2,
     0,
     -20,
     20,
     {"ab" + std::string(18, ' '), "abcd" + std::string(16, ' ')}},
    {"never shorter than now", 2, 0, -5, 10, {"ab        ", "abcd      "}},
    {"a positive control cuts", 2, 0, 3, 3, {"ab ", "abc"}},
    {"same length, exact shrink", 1, 0, 0, 10, {"ab        "}},
    {"length change in growing mode keeps all", 1, 2, 6, 6, {"ab    ", "abcd  ", "      "}},
};

TEST(GrowArrays, TextsOfChangeableLength) {
    for (const auto& c : strscases) {
        StrArray a;
        resizestrs(a, 2, 0, 10);
        a.elems = {"ab        ", "abcd      "};
        resizestrs(a, c.n, c.headroom, c.control);
        EXPECT_EQ(a.len, c.len) << c.what;
        EXPECT_EQ(a.elems, c.elems) << c.what;
    }
    // An empty table of texts still gets length 1, both from 0 and from longestlen with no text to
    // measure.
    StrArray empty;
    resizestrs(empty, 0, 0, 0);
    EXPECT_EQ(empty.len, 1);
    resizestrs(empty, 0, 0, longestlen);
    EXPECT_EQ(empty.len, 1);
    EXPECT_TRUE(empty.allocated);
}

struct PairStep {
    int n;
    int headroom;
    int extent;
    int kept;
};
const PairStep pairsteps[] = {
    {1, 20, 21, 0},    // start-up of the variable store
    {22, 20, 42, 21},  // the 22nd variable
    {15, 20, 42, 42},  // never shrunk in growing mode
    {5, 0, 5, 5},      // exact shrink
    {0, 0, 0, 0},      // released: no storage
    {1, 20, 21, 0},    // obtained afresh
};

TEST(GrowArrays, PairedTablesGrowTogether) {
    Lines names, values;
    for (const auto& s : pairsteps) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            names[i] = tagged("n", i + 1);
            values[i] = tagged("v", i + 1);
        }
        const auto before = names.size();
        growpair(names, values, s.n, s.headroom);
        ASSERT_EQ(static_cast<int>(names.size()), s.extent) << s.n;
        ASSERT_EQ(values.size(), names.size()) << s.n;
        // Only pairs that existed before the step and lie within kept are compared; a release or a
        // fresh start keeps none.
        for (int i = 0; i < std::min<int>(s.kept, static_cast<int>(before)); ++i) {
            EXPECT_EQ(names[i], tagged("n", i + 1)) << s.n;
            EXPECT_EQ(values[i], tagged("v", i + 1)) << s.n;
        }
    }
}

// Inside a death test: the terminal on standard error, where the message can be matched, and
// the program's name handed over as a host does at its start.
void asprogram() {
    screenrecord = &std::cerr;
    installallochandler("host");
}

// A table that cannot be held ends the program with the allocation message naming the line and
// the program.
TEST(GrowArraysDeathTest, FailedAllocationEndsTheProgram) {
    struct Case {
        const char* what;
        void (*grow)();
    } cases[] = {
        {"lines",
         [] {
             Lines a = numbered(2);
             resizelines(a, INT_MAX, 1);
         }},
        {"rank 2",
         [] {
             Array2<double> a;
             resizedbl2(a, INT_MAX, INT_MAX, 0, 0);
         }},
        {"rank 3",
         [] {
             Array3<char> a;
             resizelog3(a, INT_MAX, INT_MAX, INT_MAX, 0, 0, 0);
         }},
        {"pair",
         [] {
             Lines names;
             Lines values;
             growpair(names, values, INT_MAX, 20);
         }},
        {"bounded",
         [] {
             BoundedArray<std::int32_t> b;
             resizeintb(b, -5, INT_MAX, 0);
         }},
    };
    // The pattern is anchored at both ends, so the run must end with exactly the one message and
    // status 1; "still running" appears only if the resize returned.
    for (const auto& c : cases)
        EXPECT_EXIT(
            {
                asprogram();
                c.grow();
                std::cerr << "still running";
            },
            testing::ExitedWithCode(1),
            "^\\*\\*\\* FATAL ERROR: Memory allocation error in line [1-9][0-9]* of \"host\"\\.\n$")
            << c.what;
}

// The address sanitizer ends the program itself when memory runs out, so the next test runs only
// without it.
#if !defined(ADDRESS_SANITIZER)
// The program's out-of-memory handler does not take the report away from the member.
TEST(GrowArraysDeathTest, OutOfMemoryNamesTheMembersLine) {
    EXPECT_EXIT(
        {
            asprogram();
            rlimit limit;
            limit.rlim_cur = limit.rlim_max = rlim_t(1) << 31;  // 2 GB of address space
            setrlimit(RLIMIT_AS, &limit);
            std::vector<double> a;
            resizedbl(a, INT_MAX, 0);  // 16 GB
            std::cerr << "still running";
        },
        testing::ExitedWithCode(1), "Memory allocation error in line [1-9][0-9]* of \"host\"\\.");
}
#endif

}  // namespace
