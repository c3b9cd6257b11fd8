#include <gtest/gtest.h>

#include "foundation/execstate.h"

namespace {

TEST(ExecState, FinddefSearchesFromTheNewestDefinition) {
    resetexecrecords();
    EXPECT_EQ(finddef("plot"), 0) << "no definitions at all";
    deftable.names = {"area", "plot", "Plot", "plot  ", "unused"};
    deftable.count = 4;  // the fifth name lies beyond the definitions
    struct Case {
        const char* name;
        int index;
    } cases[] = {{"plot", 4},   {"plot    ", 4}, {"Plot", 3}, {"area", 1},
                 {"unused", 0}, {" plot", 0},    {"", 0}};
    for (const auto& c : cases) EXPECT_EQ(finddef(c.name), c.index) << "[" << c.name << "]";
    deftable.count = 9;  // a count beyond the stored names finds only what is stored
    EXPECT_EQ(finddef("unused"), 5);
    resetexecrecords();
    EXPECT_EQ(hostid(), 0);
}

}  // namespace
