// The print and error commands.

#include <fstream>
#include <string>

#include "tests/interpreter/interptest.h"

namespace {

using interptest::Host;
using Print = Host;

// The script to run and the output expected for it; where the output is "*** ERROR: " only that
// prefix is checked.
struct PrintCase {
    const char* script;
    const char* output;
};

// From the rows: level= is an option only as the first or the last word, and only with a known
// level or an abbreviation of one (f, n). Otherwise it is printed as text, and so is lev=full.
// level=full is shown only once info=full is given. file= must stand alone or with level=; the
// file's trailing blanks are cut and its empty line is shown as " ".
const PrintCase printcases[] = {
    {"print", " \n"},
    {"print level=debug", ""},
    {"print level=debug info=debug", " \n"},
    {"print a level=full b", "a level=full b\n"},
    {"print a b level=normal", "a b\n"},
    {"print a b level=full", ""},
    {"print a b level=full info=full", "a b\n"},
    {"print lev=full", "lev=full\n"},
    {"print level=f x", "level=f x\n"},
    {"print x level=n", "x\n"},
    {"print x level=f", ""},
    {"print x level=loud", "*** ERROR: "},
    {"print x=1", "x=1\n"},
    {"print \"a  b\" c", "a  b c\n"},
    {"print a@/b", "a\nb\n"},
    {"error a b", "*** ERROR: a b\n"},
    {"error level=full", "*** ERROR: level=full\n"},
    {"error", "*** ERROR:\n"},
    {"print file=notes.txt", "one\n \nthree\n"},
    {"print file=notes.txt level=normal", "one\n \nthree\n"},
    {"print file=notes.txt level=full", ""},
    {"print file=notes.txt more", "file=notes.txt more\n"},
    {"print level=full file=notes.txt", "level=full file=notes.txt\n"},
    {"print file=missing.txt", "*** ERROR: Cannot read file \"missing.txt\".\n"},
};

// "@/" starts a new line in the words of print and error, which are the message's own text; in
// what the commands show of a file or of other statements it is text.
const PrintCase linecases[] = {
    {"print a@/b", "a\nb\n"},
    {"error a@/b", "*** ERROR: a\n           b\n"},
    {"print file=lines.txt", "a@/b\n"},
    {"echo := full\nprint a@/b", "  - print a@/b\na\nb\n  - quit\n"},
    {"x := a@/b\nset", "    x = a@/b\n"},
};

TEST_F(Print, BreaksLinesOnlyInItsOwnWords) {
    // lines.txt holds "@/" so the row reading it can show that text from a file is not split.
    std::ofstream("lines.txt") << "a@/b\n";
    for (const auto& c : linecases) {
        SCOPED_TRACE(c.script);
        // Each script runs after restart(), so the x of the last row starts afresh.
        restart();
        EXPECT_EQ(run(c.script), c.output);
    }
}

// notes.txt has an empty line and trailing blanks, which the file= rows expect to see as " " and
// as cut.
TEST_F(Print, WritesTheWordsOrAFile) {
    std::ofstream("notes.txt") << "one\n\nthree   \n";
    for (const auto& c : printcases) {
        SCOPED_TRACE(c.script);
        const auto out = run(c.script);
        // Rows that end in an error are matched by prefix, since the rest of the message is not
        // fixed here.
        EXPECT_TRUE(out.starts_with(c.output)) << out;
        if (std::string_view(c.output) != "*** ERROR: ") {
            EXPECT_EQ(out, c.output);
        }
    }
}

}  // namespace
