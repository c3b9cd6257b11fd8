// The name index and the kept number readings of the variable store, checked against a plain
// search and a plain reading while the store changes in every way its writers change it.
#include <random>
#include <string>
#include <vector>

#include "foundation/textutil.h"
#include "language/constants.h"
#include "language/records.h"
#include "language/varcommands.h"
#include "vartest.h"

namespace {

using VarIndexTest = VarTest;

// The statement "unset name".
void unset(EvalContext& ev, std::string_view name) {
    const Word word{std::string(name), {}, false};
    variablecmd(ev, "unset", std::span<const Word>(&word, 1), 1);
}

// The newest of entries 1..last named name, searched as the store was searched before it had
// an index.
int plainsearch(std::string_view name, int last) {
    last = std::min(last, varrecord.count);
    for (int k = last; k >= 1; --k)
        if (trimright(varrecord.names[static_cast<std::size_t>(k - 1)]) == varname(name)) return k;
    return 0;
}

// Every name of the pool, searched over all entries and over a part of them.
::testing::AssertionResult searchesagree(const std::vector<std::string>& pool, int last) {
    for (const auto& name : pool) {
        for (int limit : {varrecord.count, last}) {
            const int want = plainsearch(name, limit), got = findvar(name, limit);
            if (want != got)
                return ::testing::AssertionFailure()
                       << name << " up to " << limit << ": " << got << ", want " << want;
        }
    }
    return ::testing::AssertionSuccess();
}

TEST_F(VarIndexTest, SearchesFollowEveryChangeOfTheStore) {
    const std::vector<std::string> pool = {"a", "b", "x", "y1", "nparam", "p1", "sin", "digits_"};
    std::mt19937 gen(7);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(gen); };
    auto anyname = [&] {
        return pool[static_cast<std::size_t>(pick(static_cast<int>(pool.size())))];
    };
    for (int step = 0; step < 4000; ++step) {
        const int what = pick(9);
        if (what == 0 && execstate.depth < maxdepth) {
            entermacro({"v"});  // an executor level: nparam and p1 appended
        } else if (what == 1 && execstate.depth > topdepth) {
            leavemacro();  // the count cut back
        } else if (what == 2) {
            addentry(anyname(), "1");  // a local appended, the count raised first
        } else if (what == 3) {
            // Appended the other way round: name first, then the count.
            growvars(varrecord.count + 1, vargrowth);
            varrecord.names[static_cast<std::size_t>(varrecord.count)].assign(anyname());
            varrecord.values[static_cast<std::size_t>(varrecord.count)].assign("2");
            ++varrecord.count;
        } else if (what == 4 && varrecord.count > 0) {
            // An entry renamed in place, as the parameter statement does.
            varrecord.names[static_cast<std::size_t>(pick(varrecord.count))] = anyname();
        } else if (what == 5) {
            set(anyname(), "3", pick(3));  // a new name becomes global, also inside a macro
        } else if (what == 6 && pick(4) == 0) {
            clearerrflag();
            unset(*ev, anyname());
        } else if (what == 7 && pick(50) == 0) {
            restart();
        } else if (what == 8 && varrecord.count > 1) {
            // Two entries exchanged, as the removal of variables moves them.
            auto& names = varrecord.names;
            std::swap(names[static_cast<std::size_t>(pick(varrecord.count))],
                      names[static_cast<std::size_t>(pick(varrecord.count))]);
        }
        ASSERT_TRUE(searchesagree(pool, pick(varrecord.count + 2))) << "step " << step;
    }
}

TEST_F(VarIndexTest, ManyVariablesAndTheirShadows) {
    for (int k = 1; k <= 3000; ++k) {
        const std::string number = std::to_string(k);
        set(std::string(1, 'v').append(number), number);
    }
    entermacro({}, {{"v10", "local"}});
    EXPECT_EQ(value("v10"), "local");
    EXPECT_EQ(findvar("v10", globalcount()), 10);
    set("v3001", "new");  // inserted below the level's locals
    EXPECT_EQ(findvar("v3001"), globalcount());
    EXPECT_EQ(value("v10"), "local");
    leavemacro();
    EXPECT_EQ(value("v10"), "10");
    EXPECT_EQ(value("v3001"), "new");
    EXPECT_EQ(findvar("v3000"), 3000);
}

// The reading kept beside a value is the value's reading as long as the text is the same; a text
// already in the slot from the same reading is not written again.
TEST_F(VarIndexTest, ValuesAreReadAgainWhenTheirTextChanges) {
    Value slot;
    auto reading = [&](std::string_view name) {
        Value fresh;
        const int k = findvar(name);
        const auto& value = varrecord.values[static_cast<std::size_t>(k - 1)];
        const ValType want = parseconst(value, fresh);
        const ValType got = readvariable(k, slot);
        return want == got && samevalue(fresh, slot) &&
               (want != typetext || fresh.text == slot.text);
    };
    struct Write {
        const char* name;
        const char* value;
    };
    const Write writes[] = {
        {"x", "12"},  {"x", "1.5"},     {"x(2:2)", "7"}, {"x", "(1,2)"},
        {"x", "'t'"}, {"x", "NULL"},    {"x", "3,4"},    {"x(1)", "5.5"},
        {"x(1)", ""}, {"x", ".true."},  {"x", "1.0e5"},  {"x", "123456789012345678901234"},
        {"x", "'a'"}, {"x(2:3)", "bc"}, {"x", "'a'"},    {"x", "'a''b'"},
        {"x", "2"},
    };
    for (const auto& w : writes) {
        set(w.name, w.value);
        EXPECT_TRUE(reading("x")) << w.name << " = " << w.value;
        EXPECT_TRUE(reading("x")) << w.name << " = " << w.value << ", read again";
    }
    // A write straight into the value text, as the executor writes its own variables.
    varrecord.values[static_cast<std::size_t>(findvar("x") - 1)] = "9.25";
    EXPECT_TRUE(reading("x"));
    // The slot written by something else: its tag no longer stands for its text.
    set("x", "'kept'");
    EXPECT_TRUE(reading("x"));
    settext(slot, "####");
    EXPECT_TRUE(reading("x"));
    clearerrflag();
    unset(*ev, "x");
    set("y", "4");
    EXPECT_TRUE(reading("y"));
}

}  // namespace
