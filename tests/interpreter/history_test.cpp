// The statement history of the top level: recall with "!", correction with "^old^new^".

#include <string>

#include "interpreter/history.h"
#include "tests/interpreter/interptest.h"

namespace {

using interptest::Host;
using StatementHistory = Host;

struct HistoryCase {
    const char* script;
    const char* output;
};

const HistoryCase cases[] = {
    // A recall is shown, stored as the newest statement and run; "!!" runs the newest again.
    {"print hello\nprint world\n!print h\n!!",
     "hello\nworld\n    print hello\nhello\n"
     "    print hello\nhello\n"},
    {"!\n!xyz\nprint a\n!prin",
     "*** ERROR: Illegal statement recall.\n"
     "*** ERROR: No matching statement found.\na\n    print a\na\n"},
    {"!!", "*** ERROR: No matching statement found.\n"},
    // Corrections of the newest statement.
    {"print hello\n^hello^world^", "hello\n    print world\nworld\n"},
    {"print hello\n^hello^^", "hello\n    print\n \n"},
    {"print hello\n^lo^p", "hello\n    print help\nhelp\n"},
    {"print hello\n^l^L^ignored", "hello\n    print heLlo\nheLlo\n"},
    {"print a b\n^a ^x^", "a b\n    print xb\nxb\n"},
    {"print hello\n^^x^\n^zz^y^",
     "hello\n*** ERROR: Modifier failed.\n*** ERROR: Modifier failed.\n"},
    {"^a^b^\n^a", "*** ERROR: Modifier failed.\n*** ERROR: Modifier failed.\n"},
    // A failed recall stores nothing: the correction still applies to the statement before.
    {"print one\n!nomatch\n^one^two^",
     "one\n*** ERROR: No matching statement found.\n"
     "    print two\ntwo\n"},
    // A line of two statements is stored whole, and its second statement once more on its own.
    {"print a; print b\n!print a\n!print b", "a\nb\n    print a; print b\na\nb\n    print b\nb\n"},
    // Labels and comments are gone before the statement is stored.
    {"L1: print x # note\n!print", "x\n    print x\nx\n"},
};

TEST_F(StatementHistory, RecallsAndCorrectsStatements) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        restart();
        EXPECT_EQ(run(c.script), c.output);
    }
}

// A line whose last statement recalls or corrects the line itself would run for ever: the chain
// of recalls is bounded as a chain of aliases is, and the statement after it runs.
TEST_F(StatementHistory, StopsARecallThatReachesItself) {
    struct Case {
        const char* line;
        const char* shown;
        const char* output;
        const char* recall;
    };
    const Case selfrecalls[] = {
        {"print c;!!", "    print c;!!\n", "c\n", "!!"},
        {"print a;^a^a^", "    print a;^a^a^\n", "a\n", "^a^a^"},
        {"print p;!print p", "    print p;!print p\n", "p\n", "!print p"},
    };
    for (const auto& c : selfrecalls) {
        SCOPED_TRACE(c.line);
        restart();
        std::string want = c.output;
        for (int k = 0; k < 100; ++k) want.append(c.shown).append(c.output);
        want.append("*** ERROR: Recall \"").append(c.recall);
        want.append("\" repeated more than 100 times.\nnext\n    print next\nnext\n");
        EXPECT_EQ(run(std::string(c.line) + "\nprint next\n!!"), want);
    }
}

TEST_F(StatementHistory, KeepsTheLastFiftyStatements) {
    std::string script;
    for (int k = 1; k <= 50; ++k) {
        const auto n = std::to_string(k);
        script.append("x").append(n).append(" = ").append(n).append("\n");
    }
    run(script);  // and "quit", the 51st, in place of the first
    EXPECT_EQ(history.count, 51);
    EXPECT_EQ(run("!x1 =\n!x2 ="), "*** ERROR: No matching statement found.\n    x2 = 2\n");
}

TEST_F(StatementHistory, LeavesStatementsInsideMacrosAlone) {
    macros["m"] = {"print inner", "!print"};
    EXPECT_EQ(run("m\n!print"),
              "inner\n  - m: !print\n<host> !print\n    Ready.\n"
              "*** ERROR: No matching statement found.\n");
}

}  // namespace
