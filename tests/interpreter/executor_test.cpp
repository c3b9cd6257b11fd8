// The executor's calls: the first call, the answers of the host, the hand-back and the timing
// line.

#include <fstream>
#include <string>

#include "foundation/records.h"
#include "language/records.h"
#include "language/results.h"
#include "language/specialvars.h"
#include "tests/interpreter/interptest.h"

namespace {

using interptest::Host;
using Executor = Host;
using ExecutorDeathTest = Host;

TEST_F(Executor, FirstCallOnlyInitialises) {
    interptest::resetall();
    // Output is captured in screen so the test can read what was printed.
    screenrecord = &screen;
    queueline("print not yet");
    call = HostCall{};
    // A call with a fresh HostCall only sets up: the queued line stays queued and nothing is
    // printed.
    executor(setup, call);
    EXPECT_EQ(screen.str(), "");
    EXPECT_EQ(interp.hostqueue.size(), 1u);
    EXPECT_EQ(execrecord.depth, topdepth);
    // The word array holds maxpars parameters plus the command word.
    EXPECT_EQ(call.statement.words.size(), static_cast<std::size_t>(maxpars) + 1);
    EXPECT_EQ(execrecord.macroext, ".trv");
}

TEST_F(Executor, HandsBackWithAClearErrorFlagAndNoResults) {
    // The error statement runs first, then foo is handed back with its two parameters, counted
    // from zero so that param 1 is b.
    queueline("error before; foo a b");
    setresint("r", 1);
    executor(setup, call);
    EXPECT_EQ(commandword(call.statement), "foo");
    ASSERT_EQ(nparams(call.statement), 2);
    EXPECT_EQ(param(call.statement, 1), "b");
    // The hand-back clears the error flag and the results, so the result r set before is gone.
    EXPECT_FALSE(msgstate.error);
    EXPECT_EQ(results.count, 0);
}

TEST_F(Executor, QuitLeavesTheResults) {
    setresint("r", 1);
    queueline("quit");
    executor(setup, call);
    EXPECT_EQ(commandword(call.statement), "quit");
    EXPECT_EQ(nparams(call.statement), 0);
    // quit is handed back too, but the results stay.
    EXPECT_EQ(results.count, 1);
}

TEST_F(Executor, ReportsAWordTheHostDoesNotKnow) {
    queueline("foo x");
    executor(setup, call);
    ASSERT_EQ(commandword(call.statement), "foo");
    // hostunknown tells the next call that foo was no host command; that call prints the error and
    // sets the mode to hostran.
    call.mode = hostunknown;
    queueline("quit");
    executor(setup, call);
    EXPECT_EQ(call.mode, hostran);
    EXPECT_EQ(screen.str(), "*** ERROR: Illegal command \"foo\".\n");
}

TEST_F(Executor, GivesAWordBackUnchangedWhenTheHostAsks) {
    queueline("foo x; print later");
    executor(setup, call);
    // With hostask the next call gives foo back unchanged, clears the error flag set here and
    // prints nothing.
    call.mode = hostask;
    seterrflag();
    executor(setup, call);
    EXPECT_EQ(call.mode, hostask);
    EXPECT_EQ(commandword(call.statement), "foo");
    EXPECT_FALSE(msgstate.error);
    EXPECT_EQ(screen.str(), "");
    call.mode = hostran;
    // Once the host reports hostran, the rest of the line, print later, runs.
    EXPECT_EQ(run(""), "later\n");
}

TEST_F(Executor, WritesTheTimingLineAboveTheThreshold) {
    // Before the threshold is changed, running foo prints no timing line.
    EXPECT_EQ(run("foo"), "<host> foo\n");
    // A negative threshold is passed by any time, so timing lines appear.
    settingsrecord.timing = -1.0;
    std::istringstream out(run("foo"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(out, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "<host> foo");
    // Two timing lines enclose the host's echo of foo.
    for (const auto& line : {lines[0], lines[2]}) {
        EXPECT_TRUE(line.starts_with("    (Times: CPU ")) << line;
        EXPECT_NE(line.find(" s, total CPU "), std::string::npos) << line;
        EXPECT_NE(line.find(" s, wallclock "), std::string::npos) << line;
        EXPECT_TRUE(line.ends_with(" s)")) << line;
    }
}

TEST_F(ExecutorDeathTest, EndsTheProgramWhenTheParameterLimitChanges) {
    // The first call fixed the parameter limit; calling with another one ends the program with
    // code 1.
    setup.maxpar = 10;
    EXPECT_EXIT(run("foo"), ::testing::ExitedWithCode(1), "");
}

TEST_F(Executor, StartsTheInitialisationMacroFirst) {
    std::ofstream("start.trv") << "print hi\n";
    setup.initmacro = "start";
    restart();
    // The initialisation macro's name is the first statement after restart, here reaching the host
    // before then runs.
    EXPECT_EQ(run("print then"), "<host> start\nthen\n");
    setup.initmacro = "missing";
    restart();
    // A name with no file behind it gives a warning at restart.
    EXPECT_EQ(screen.str(), "*** WARNING: Initialization macro not found.\n");
}

}  // namespace
