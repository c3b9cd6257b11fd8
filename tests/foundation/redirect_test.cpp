#include "foundation/redirect.h"
#include "foundation/execrecord.h"
#include "foundation/messages.h"
#include "foundation/records.h"
#include "foundation/reset.h"
#include "foundation/units.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs in a fresh temporary directory, so that plain file names land there.
class Redirection : public ::testing::Test {
protected:
    fs::path dir;
    fs::path saved = fs::current_path();
    std::ostringstream screen;

    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "redirectXXXXXX").string();
        dir = ::mkdtemp(pattern.data());
        fs::current_path(dir);
        fresh();
    }
    void TearDown() override {
        resetfoundation();
        resetexecrecord();
        fs::current_path(saved);
        fs::remove_all(dir);
    }

    // The records as at program start, the terminal captured.
    void fresh() {
        resetfoundation();
        resetexecrecord();
        screenrecord = &screen;
    }

    // One statement: the unit of the depth is in force again, the word is carried out, and
    // the lines are written as information messages when the word was accepted.
    void statement(const std::string& word, const std::vector<std::string>& lines = {}) {
        msgrecord.outunit = std::abs(redirect.unitdepth[execrecord.depth]);
        clearerrflag();
        redirectout(word);
        if (msgstate.error) return;
        for (const auto& line : lines) writemsg(13, line);
    }

    static std::string get(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void put(const fs::path& file, const std::string& content) {
        std::ofstream(file, std::ios::binary) << content;
    }
};

struct Step {
    std::string word;
    std::vector<std::string> lines;
};
struct ContentCase {
    const char* what;
    const char* before;
    std::vector<Step> steps;
    const char* after;
};
const ContentCase contentcases[] = {
    {"new file", nullptr, {{">f", {"A"}}}, "A\n"},
    {"append after overwrite", nullptr, {{">f", {"A"}}, {">>f", {"B"}}}, "A\nB\n"},
    {"overwrite twice", nullptr, {{">f", {"A"}}, {">f", {"B"}}}, "B\n"},
    {"overwrite an existing file", "old 1\nold 2\n", {{">f", {"A"}}}, "A\n"},
    {"nothing written leaves the file", "old\n", {{">f", {}}}, "old\n"},
    {"rewound and nothing written", nullptr, {{">f", {"A", "B"}}, {">f", {}}}, "A\nB\n"},
    {"append to an existing file", "old\n", {{">>f", {"A"}}}, "old\nA\n"},
    {"append after a last line without its end", "old", {{">>f", {"A"}}}, "old\nA\n"},
    {"append, overwrite, append",
     nullptr,
     {{">>f", {"A"}}, {">f", {"B"}}, {">>f", {"C"}}},
     "B\nC\n"},
    {"sign and name as one word with the mark",
     nullptr,
     {{">f.", {"A"}}, {">>f", {"B"}}},
     "A\nB\n"},
    {"the sign alone reuses the name",
     nullptr,
     {{">f", {"A"}}, {">>", {"B"}}, {">>.", {"C"}}},
     "A\nB\nC\n"},
};

TEST_F(Redirection, WhatTheFileHolds) {
    for (const auto& c : contentcases) {
        SCOPED_TRACE(c.what);
        fresh();
        fs::remove(dir / "f");
        if (c.before) put(dir / "f", c.before);
        for (const auto& s : c.steps) {
            statement(s.word, s.lines);
            EXPECT_FALSE(msgstate.error) << s.word;
            EXPECT_EQ(msgstate.outunit, firstredirunit) << s.word;  // one file, one unit
        }
        EXPECT_EQ(get(dir / "f"), c.after);
    }
    EXPECT_EQ(screen.str(), "");  // the information went to the files only
}

// Which file a word names, whether it appends, and the one-statement mark.
struct WordCase {
    int depth;
    const char* word;
    const char* file;
    bool once;
};
const WordCase wordcases[] = {
    {10, ">a", "a", false},
    {10, ">b.", "b", true},  // a name cannot end with "."
    {10, ">", "b", false},   // the last name given at this depth
    {10, ">.", "b", true},
    {10, ">>>c", ">c", false},  // append to a file whose name begins with ">"
    {11, ">>d.", "d", true},
    {12, ">>", nullptr, false},  // nothing remembered at depth 12
    {11, ">", "d", false},
    {10, ">>", ">c", false},
};

TEST_F(Redirection, WordForms) {
    for (const auto& c : wordcases) {
        execrecord.depth = c.depth;
        msgrecord.outunit = 0;
        screen.str("");
        statement(c.word, {"x"});
        EXPECT_EQ(redirect.once, c.once) << c.word;
        if (!c.file) {
            EXPECT_TRUE(msgstate.error) << c.word;
            EXPECT_EQ(msgstate.outunit, 0) << c.word;
            EXPECT_EQ(screen.str(), "*** ERROR: Missing name of output redirection file.\n");
            continue;
        }
        ASSERT_FALSE(msgstate.error) << c.word;
        ASSERT_GT(msgstate.outunit, 0) << c.word;
        EXPECT_EQ(unitname(msgstate.outunit), c.file) << c.word;
        EXPECT_TRUE(fs::exists(dir / c.file)) << c.word;
    }
    EXPECT_FALSE(fs::exists(dir / "b."));
}

TEST_F(Redirection, MissingNameLeavesTheUnitInForce) {
    statement(">f");
    statement(">>g");  // the name is remembered at the top level ...
    execrecord.depth = 11;
    redirect.unitdepth[11] = msgstate.outunit;
    statement(">");  // ... but not inside a macro level
    EXPECT_TRUE(msgstate.error);
    EXPECT_EQ(msgstate.outunit, firstredirunit + 1);
}

TEST_F(Redirection, NineteenUnitsThenReclaim) {
    for (int i = 1; i <= 19; ++i)
        statement(">f" + std::to_string(i), {"line " + std::to_string(i)});
    EXPECT_EQ(msgstate.outunit, lastredirunit);

    // None is in force at an active depth: the first unit is closed, keeping its content.
    statement(">f20", {"line 20"});
    EXPECT_EQ(msgstate.outunit, firstredirunit);
    EXPECT_EQ(unitname(firstredirunit), "f20");
    EXPECT_EQ(get(dir / "f1"), "line 1\n");
    EXPECT_EQ(get(dir / "f20"), "line 20\n");

    // Units in force at the active depths are skipped, whatever their sign; a depth above the
    // current one is not active.
    execrecord.depth = 11;
    redirect.unitdepth[10] = -firstredirunit;
    redirect.unitdepth[11] = firstredirunit + 2;
    redirect.unitdepth[12] = firstredirunit + 1;
    statement(">f21");
    EXPECT_EQ(msgstate.outunit, firstredirunit + 1);
    EXPECT_EQ(unitname(firstredirunit + 1), "f21");
    EXPECT_EQ(get(dir / "f2"), "line 2\n");

    // Every unit in force somewhere: no redirection, and the error reaches the terminal.
    execrecord.depth = topdepth + 18;
    for (int d = topdepth; d <= execrecord.depth; ++d)
        redirect.unitdepth[d] = (d % 2 ? -1 : 1) * (firstredirunit + d - topdepth);
    screen.str("");
    statement(">f23");
    EXPECT_TRUE(msgstate.error);
    EXPECT_EQ(msgstate.outunit, 0);
    EXPECT_EQ(screen.str(), "*** ERROR: Too many open files for output redirection.\n");
    EXPECT_FALSE(fs::exists(dir / "f23"));

    // A file already open is still reused.
    statement(">>f21", {"more"});
    EXPECT_FALSE(msgstate.error);
    EXPECT_EQ(get(dir / "f21"), "more\n");
}

TEST_F(Redirection, FileThatCannotBeOpened) {
    statement(">f", {"A"});
    screen.str("");
    statement(">no/such/dir/x", {"lost"});
    EXPECT_TRUE(msgstate.error);
    EXPECT_EQ(msgstate.outunit, 0);
    EXPECT_EQ(screen.str(), "*** ERROR: Cannot redirect output to \"no/such/dir/x\".\n");
    EXPECT_EQ(freeunit(firstredirunit, lastredirunit), firstredirunit + 1);  // the unit stays free
}

TEST_F(Redirection, SafeModeAcceptsRestrictedNames) {
    statement(">plain", {"A"});
    execrecord.safemode = true;
    statement(">>plain", {"B"});
    statement(">./other", {"C"});
    EXPECT_FALSE(msgstate.error);
    EXPECT_EQ(get(dir / "plain"), "A\nB\n");
    EXPECT_EQ(get(dir / "other"), "C\n");
}

using RedirectionDeathTest = Redirection;

// A file opened before "safe" must not stay writable after it, and no new file may be opened.
TEST_F(RedirectionDeathTest, SafeModeRefusesOtherNames) {
    const std::string outside = (dir / "out").string();
    for (const std::string& second :
         std::vector<std::string>{">>" + outside, ">" + outside, ">sub/x"}) {
        EXPECT_EXIT(
            {
                screenrecord = &std::cerr;
                statement(">" + outside, {"before"});
                execrecord.safemode = true;
                statement(second, {"after"});
                std::cerr << "returned";
            },
            testing::ExitedWithCode(1), "^\\*\\*\\* FATAL ERROR: Illegal restricted filename")
            << second;
        EXPECT_FALSE(fs::exists(dir / "sub"));
    }
}

}  // namespace
