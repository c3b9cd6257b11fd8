#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "foundation/messages.h"
#include "language/results.h"

namespace {

// What getresult gives for a name: its type and the value as text for comparison.
struct Found {
    ValType type;
    std::string value;
};

Found lookup(std::string_view name) {
    std::int32_t i = 0;
    double r = 0.0;
    std::complex<double> c;
    std::string text(8, '#');
    auto type = getresult(name, i, r, c, text);
    switch (type) {
        case typeint:
            return {type, std::to_string(i)};
        case typereal:
            return {type, std::to_string(r)};
        case typecplx:
            return {type, std::to_string(c.real()) + "," + std::to_string(c.imag())};
        case typetext:
            return {type, text};
        default:
            return {type, ""};
    }
}

std::vector<std::string> names() {
    return {results.names.begin(), results.names.begin() + results.count};
}

const std::string longname = std::string(32, 'n');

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
     {"x", typetext, 0, "abc", {"x"}, {typetext, "abc     "}}},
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
    {{"t", typetext, 0, "a longer text", {"t"}, {typetext, "a longer"}}},
    // A long name is cut before every lookup: stored once, found by its full name.
    {{longname + "abc", typeint, 1, "", {longname}, {typeint, "1"}},
     {longname + "xyz", typeint, 2, "", {longname}, {typeint, "2"}},
     {longname, typefail, 0, "", {longname}, {typeint, "2"}}},
};

TEST(Results, StoresAndLookups) {
    for (std::size_t s = 0; s < scripts.size(); ++s) {
        clearresults();
        for (std::size_t k = 0; k < scripts[s].size(); ++k) {
            const auto& step = scripts[s][k];
            if (step.type != typefail) setresult(step.name, step.i, 0.0, {}, step.text, step.type);
            SCOPED_TRACE(testing::Message() << "script " << s << " step " << k);
            EXPECT_EQ(names(), step.names);
            auto found = lookup(step.name);
            EXPECT_EQ(found.type, step.found.type);
            EXPECT_EQ(found.value, step.found.value);
        }
    }
}

TEST(Results, TypedFormsAndTheTextCut) {
    clearresults();
    setresreal("r", 2.5);
    setrescplx("c", {1.0, -2.0});
    setrestext("t", std::string(1200, 'z'));
    EXPECT_EQ(lookup("r").type, typereal);
    EXPECT_EQ(lookup("r").value, "2.500000");
    EXPECT_EQ(lookup("c").value, "1.000000,-2.000000");
    EXPECT_EQ(results.texts[2].size(), static_cast<std::size_t>(linelen));
    // Only the out-argument of the result's type is written.
    std::int32_t i = -1;
    double r = -1.0;
    std::string text(3, '#');
    std::complex<double> c;
    EXPECT_EQ(getresult("c", i, r, c, text), typecplx);
    EXPECT_EQ(i, -1);
    EXPECT_EQ(r, -1.0);
    EXPECT_EQ(text, "###");
}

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

TEST(ResultsDeathTest, IllegalTypeIsFatal) {
    for (ValType type : {0, 5, -1})
        EXPECT_EXIT(
            {
                screenout = &std::cerr;
                setresult("x", 0, 0.0, {}, {}, type);
            },
            testing::ExitedWithCode(1), "Illegal type of result value\\.")
            << type;
}

}  // namespace
