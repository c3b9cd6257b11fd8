// The statement road at the top level: continuation, comments, block comments, labels, quoting,
// the split at ";" and the words handed to the host.

#include <istream>
#include <string>

#include "tests/interpreter/interptest.h"
#include "tests/interpreter/longline.h"

namespace {

using interptest::Host;
using Road = Host;

struct RoadCase {
    const char* script;
    const char* output;
};

const RoadCase roadcases[] = {
    // Continuation: the escape character becomes a blank, the next line keeps its own.
    {"foo \"a \\\nb\"", "<host> foo [a  b]\n"},
    {"foo \"a\\\nb\"", "<host> foo [a b]\n"},
    {"foo a\\\n\\\nb", "<host> foo [a] [b]\n"},
    // Comments.
    {"foo x # note", "<host> foo [x]\n"},
    {"foo x \\# note", "<host> foo [x] [#] [note]\n"},
    {"foo 'a # b'", "*** ERROR: Missing ' or \".\n"},
    {"# a comment", "    Ready.\n"},
    {"exec anything", "    Ready.\n"},
    {"   exec", "    Ready.\n"},
    {"execute", "<host> execute\n"},
    // Quoting: double quotes and escape characters go, single quotes stay.
    {"foo \"a b\" c", "<host> foo [a b] [c]\n"},
    {"foo 'a b'", "<host> foo ['a b']\n"},
    {"foo \"it\\'s\" 'say \\\"hi\\\"'", "<host> foo [it's] ['say \"hi\"']\n"},
    {"foo \"it's\"", "*** ERROR: Missing ' or \".\n"},
    {"foo a\\ b \\\\ \\\"", "<host> foo [a b] [\\] [\"]\n"},
    {"foo \"\" x", "*** ERROR: Missing ' or \".\n"},
    {"foo \"a", "*** ERROR: Missing ' or \".\n"},
    {"foo\ta\x01"
     "b",
     "<host> foo [a] [b]\n"},
    // The split at ";": the rest waits, its quotes already gone.
    {"a; foo \"x y\"", "<host> a\n<host> foo [x] [y]\n"},
    {"a; b; c", "<host> a\n<host> b\n<host> c\n"},
    {"foo a\\;b ';'", "<host> foo [a;b] [';']\n"},
    {"a;;b", "<host> a\n<host> b\n"},
    // Empty statements and block comments.
    {"\n", "    Ready.\n"},
    {"/* a\nfoo\nb */\nbar", "    Ready.\n    Ready.\n    Ready.\n<host> bar\n"},
    {"/* one line */\nfoo\nx */\nbar", "    Ready.\n    Ready.\n    Ready.\n<host> bar\n"},
    {"x", "<host> x\n"},
    // Labels.
    {"L1: foo", "<host> foo\n"},
    {"L_2:", ""},
    {":x", "*** ERROR: Missing label.\n"},
    {"a-b: foo", "<host> a-b: [foo]\n"},
    // Words that look like keywords but are not.
    {"Print x", "<host> Print [x]\n"},
    {"endif", "<host> endif\n"},
    {"\" \"", "<host>  \n"},
};

TEST_F(Road, PreparesStatementsIntoWords) {
    for (const auto& c : roadcases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(run(c.script), c.output);
        EXPECT_FALSE(interp.blockcomment);
    }
}

TEST_F(Road, RefusesALineOfAThousandCharacters) {
    const std::string fits = "foo " + std::string(995, 'x');
    EXPECT_EQ(run(fits), "<host> foo [" + std::string(995, 'x') + "]\n");
    EXPECT_EQ(run(fits + "y"), "*** ERROR: Command line too long.\n");
    EXPECT_EQ(run("foo \\\n" + std::string(995, 'x')), "*** ERROR: Command line too long.\n");
    EXPECT_EQ(run("foo \\\n" + std::string(994, 'x')),
              "<host> foo [" + std::string(994, 'x') + "]\n");
}

// A line of standard input is too long however long it is, and reading it holds no more than a
// line's length of it.
TEST_F(Road, ReadsALongLineOfStandardInputInBoundedMemory) {
    interptest::LongLine line("print ", std::size_t{32} << 20, "\nprint after\nquit\n");
    std::istream longinput(&line);
    stmtin = &longinput;
    executor(setup, call);
    EXPECT_EQ(commandword(call.statement), "quit");
    EXPECT_EQ(screen.str(), " *** ERROR: Command line too long.\n after\n ");
    EXPECT_LT(line.peakgrowth(), std::size_t{1} << 20);
}

TEST_F(Road, CountsAtMostTheParameterLimitOfTheHost) {
    setup.maxpar = 3;
    restart();
    EXPECT_EQ(run("foo a b c"), "<host> foo [a] [b] [c]\n");
    EXPECT_EQ(run("foo a b c d"), "*** ERROR: Too many parameters.\n");
}

TEST_F(Road, ReadsTheRestOfALineBeforeTheQueue) {
    queueline("print first; print second");
    EXPECT_EQ(run("print third"), "first\nsecond\nthird\n");
}

TEST_F(Road, WritesReadyOnlyAtTheTopLevelWithABlankPrompt) {
    macros["m"] = {"", "print in m"};
    EXPECT_EQ(run("m"), "in m\n    Ready.\n");
    EXPECT_EQ(run("\nm\n\n"), "    Ready.\nin m\n    Ready.\n    Ready.\n");
}

// The option info= of one statement, written as a parameter or given by a variable named after
// the command; any other parameter stays.
TEST_F(Road, TakesTheInfoOptionFromTheStatementOrAVariable) {
    EXPECT_EQ(run("print a info=none\nprint_info := none\nprint hidden\nunset print_info\n"
                  "print shown\nprint x info=none info=full\nfoo info=full x information=1"),
              "shown\n*** ERROR: Duplicate parameter \"info\".\n<host> foo [x] [information=1]\n");
}

}  // namespace
