/*
 * Exercises the named result table: setresult and its typed forms store values by name, getresult
 * reads them back, and clearresults empties the table and releases its storage. Each test calls
 * clearresults first, because results is global state that lasts from one test to the next. The
 * lookup helper turns whatever getresult returns into a type plus comparable text, and names reads
 * the stored names in order, so a script can check both the table's order and the value found
 * after every step. A death test checks that a value of unknown type ends the program.
 */
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "foundation/messages.h"
#include "foundation/records.h"
#include "language/results.h"

namespace {

// What getresult gives for a name: its type and the value as text for comparison.
struct Found {
    ValType type;
    std::string value;
};

Found lookup(std::string_view name) {
    Value v;
    auto type = getresult(name, v);
    switch (type) {
        case typeint:
            return {type, std::to_string(v.intvalue)};
        case typereal:
            return {type, std::to_string(v.realvalue)};
        case typecplx:
            return {type,
                    std::to_string(v.cplxvalue.real()) + "," + std::to_string(v.cplxvalue.imag())};
        case typetext:
            return {type, std::string(textof(v))};
        default:
            return {type, ""};
    }
}

// Only the first results.count names are entries, in the order they were first stored; a later
// store to an existing name keeps its place, as the third script shows.
std::vector<std::string> names() {
    return {results.names.begin(), results.names.begin() + results.count};
}

// Exactly 32 characters; the last script expects any longer name to be cut to this length, so both
// long names land in one entry.
const std::string longname = std::string(32, 'n');

// One action on the table and what must hold after it; a step of type typefail stores nothing and
// only looks its name up.
struct Step {
    std::string name;  // stored name, or a lookup
    ValType type;      // type stored; 0 for a lookup only
    std::int32_t i = 0;
    const char* text = "";
    std::vector<std::string> names = {};  // entries afterwards
    Found found = {typefail, ""};         // lookup of the name afterwards
};

// Sequences of stores and lookups on the table, each from an empty table.
const std::vector<std::vector<Step>> scripts = {
    {{"x", typefail, 0, "", {}, {typefail, ""}}},
    {{"x", typeint, 5, "", {"x"}, {typeint, "5"}},
     {"x", typetext, 0, "abc", {"x"}, {typetext, "abc"}}},
    {{"a", typeint, 1, "", {"a"}, {typeint, "1"}},
     {"b", typeint, 2, "", {"a", "b"}, {typeint, "2"}},
     {"c", typeint, 3, "", {"a", "b", "c"}, {typeint, "3"}},
     {"b", typeint, 4, "", {"a", "b", "c"}, {typeint, "4"}}},
    {{"x", typeint, 1, "", {"x"}, {typeint, "1"}},
     {"X", typeint, 2, "", {"x", "X"}, {typeint, "2"}},
     {"x   ", typeint, 3, "", {"x", "X"}, {typeint, "3"}},
     {"x", typefail, 0, "", {"x", "X"}, {typeint, "3"}}},
    {{"a", typeint, 1, "", {"a"}, {typeint, "1"}},
     {"  ", typeint, 1, "", {}, {typefail, ""}},
     {"a", typefail, 0, "", {}, {typefail, ""}}},
    {{"t", typetext, 0, "a longer text  ", {"t"}, {typetext, "a longer text  "}}},
    // A long name is cut before every lookup: stored once, found by its full name.
    {{longname + "abc", typeint, 1, "", {longname}, {typeint, "1"}},
     {longname + "xyz", typeint, 2, "", {longname}, {typeint, "2"}},
     {longname, typefail, 0, "", {longname}, {typeint, "2"}}},
};

// The value a step stores.
Value made(const Step& step) {
    // Every step's integer goes into intvalue whatever the type; only a text step also gets its
    // text, through settext.
    Value v;
    v.type = step.type;
    v.intvalue = step.i;
    if (step.type == typetext) settext(v, step.text);
    return v;
}

// Each script starts from a cleared table. The scripts fix these rules: names are
// case-significant, trailing blanks of a name are ignored ("x   " updates "x"), a store to an
// existing name replaces value and type in place, and a store under an all-blank name leaves the
// table empty.
TEST(Results, StoresAndLookups) {
    for (std::size_t s = 0; s < scripts.size(); ++s) {
        clearresults();
        for (std::size_t k = 0; k < scripts[s].size(); ++k) {
            const auto& step = scripts[s][k];
            if (step.type != typefail) setresult(step.name, made(step));
            SCOPED_TRACE(testing::Message() << "script " << s << " step " << k);
            EXPECT_EQ(names(), step.names);
            auto found = lookup(step.name);
            EXPECT_EQ(found.type, step.found.type);
            EXPECT_EQ(found.value, step.found.value);
        }
    }
}

// setrestext keeps at most linelen characters; values[2] is the entry for "t", the third name
// stored.
TEST(Results, TypedFormsAndTheTextCut) {
    clearresults();
    setresreal("r", 2.5);
    setrescplx("c", {1.0, -2.0});
    setrestext("t", std::string(1200, 'z'));
    EXPECT_EQ(lookup("r").type, typereal);
    EXPECT_EQ(lookup("r").value, "2.500000");
    EXPECT_EQ(lookup("c").value, "1.000000,-2.000000");
    EXPECT_EQ(textof(results.values[2]).size(), static_cast<std::size_t>(linelen));
    // A value read is the value stored, whole: a tag of the reader's record does not stay.
    Value v;
    // getresult must reset this tag to 0, showing that the whole stored record replaces the
    // reader's.
    v.tag = 5;
    EXPECT_EQ(getresult("t", v), typetext);
    EXPECT_EQ(textof(v), std::string(linelen, 'z'));
    EXPECT_EQ(v.tag, 0u);
}

// Capacity starts at zero and doubles when a store finds the table full: 1, 2, 4, then 8 on the
// fifth store. clearresults sets count and capacity to zero and empties names, so the next store
// starts again at 1.
TEST(Results, CapacityDoublesAndAClearReleasesIt) {
    clearresults();
    std::vector<int> capacities;
    for (const char* name : {"a", "b", "c", "d", "e"}) {
        setresint(name, 1);
        capacities.push_back(results.capacity);
    }
    EXPECT_EQ(capacities, (std::vector<int>{1, 2, 4, 4, 8}));
    clearresults();
    EXPECT_EQ(results.count, 0);
    EXPECT_EQ(results.capacity, 0);
    EXPECT_TRUE(results.names.empty());
    setresint("z", 1);
    EXPECT_EQ(results.capacity, 1);
}

// None of 0, 5 and -1 is accepted as a result type. In the child, screenrecord points at std::cerr
// so EXPECT_EXIT can match the message, and the exit code must be 1.
TEST(ResultsDeathTest, IllegalTypeIsFatal) {
    for (ValType type : {0, 5, -1})
        EXPECT_EXIT(
            {
                screenrecord = &std::cerr;
                Value v;
                v.type = type;
                setresult("x", v);
            },
            testing::ExitedWithCode(1), "Illegal type of result value\\.")
            << type;
}

}  // namespace
