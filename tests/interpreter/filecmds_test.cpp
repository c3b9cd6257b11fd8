// The commands remove, system, chdir and cd, and sleep.

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "interpreter/filecmds.h"
#include "plotting/psfile.h"
#include "tests/interpreter/interptest.h"

namespace {

namespace fs = std::filesystem;
using interptest::Host;
using interptest::writetext;
using FileCommands = Host;
using FileCommandsDeathTest = Host;

// Sets an environment variable for the life of the guard.
class EnvGuard {
public:
    // The old value is saved only when the variable exists, so the destructor can tell an unset
    // variable from one set to an empty string; the 1 passed to setenv replaces any value already
    // there.
    EnvGuard(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    // A variable that was unset before the guard is unset again rather than left as an empty
    // string.
    ~EnvGuard() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    // Copying is deleted so that each guarded variable is restored by exactly one destructor.
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the guard; the string literals used in
    // this file do.
    const char* name_;
    // Empty when the variable was unset at construction.
    std::optional<std::string> old_;
};

// An executable script that records its name and arguments in ran.txt.
void writestub(const std::string& name) {
    // The script appends with >>, so each run adds one line and a test can check both which stubs
    // ran and in what order; $0 records the path the stub was started by.
    writetext(name, "#!/bin/sh\necho \"$0 $*\" >> ran.txt\n");
    ::chmod(name.c_str(), 0755);
}

// A missing name passes silently, but a directory cannot be removed and is reported; names after a
// failed one are still handled, as c.txt's survival shows it was not reached before the error only
// because sub came first.
TEST_F(FileCommands, RemovesTheNamedFilesAndPassesMissingOnesOver) {
    writetext("b.txt", "b");
    writetext("c.txt", "c");
    // a.txt does not exist yet, so the only message comes from the bare remove.
    EXPECT_EQ(run("remove a.txt b.txt\nremove"), "*** ERROR: Missing parameter.\n");
    EXPECT_FALSE(fs::exists("b.txt"));
    fs::create_directory("sub");
    writetext("a.txt", "a");
    EXPECT_EQ(run("remove a.txt sub c.txt"), "*** ERROR: Cannot remove file \"sub\".\n");
    EXPECT_FALSE(fs::exists("a.txt"));
    EXPECT_TRUE(fs::exists("sub"));
    EXPECT_TRUE(fs::exists("c.txt"));
}

// readline keeps data.txt open on the first read unit; remove must close it so a later readline
// opens the new file from its start.
TEST_F(FileCommands, ClosesAReadlineFileBeforeRemovingIt) {
    writetext("data.txt", "old1\nold2\n");
    run("readline data.txt x");
    EXPECT_EQ(run("remove data.txt"), "");
    EXPECT_FALSE(unitholdsfile(firstreadunit));
    writetext("data.txt", "new1\n");
    // Reading "new1" rather than "old2" shows the unit was reopened and not read on from the old
    // handle.
    EXPECT_EQ(run("readline data.txt x\nprint $x"), "new1\n");
}

// The level's output goes to the terminal once its file is gone, also after another file has
// taken the unit.
TEST_F(FileCommands, ClosesARedirectionFileThatIsInForce) {
    // m's output goes to mac.txt; once that file is removed, in2 goes to other.txt, which may take
    // the freed unit, and in3 must still reach the terminal rather than other.txt.
    macros["m"] = {"print in1", "remove ./mac.txt", "print in2 > other.txt", "print in3"};
    EXPECT_EQ(run("m > mac.txt\nprint after"), "in3\n    Ready.\nafter\n");
    EXPECT_FALSE(fs::exists("mac.txt"));
    EXPECT_EQ(readfile("other.txt"), "in2\n");
    // No redirection unit may still hold the removed file's name.
    for (int u = firstredirunit; u <= lastredirunit; ++u) EXPECT_NE(unitname(u), "mac.txt");
}

TEST_F(FileCommands, ClosesTheProtocolUntilItIsSetAgain) {
    // Output after the protocol file is removed still reaches the screen; only the protocol is
    // closed.
    EXPECT_EQ(run("protocol := proto.txt\nprint one\nremove proto.txt\nprint two"), "one\ntwo\n");
    EXPECT_FALSE(fs::exists("proto.txt"));
    EXPECT_FALSE(unitholdsfile(protounit));
    // Setting the protocol again opens a fresh file holding only what follows, so proto.txt is
    // "three\n" alone.
    run("protocol := proto.txt\nprint three");
    EXPECT_EQ(readfile("proto.txt"), "three\n");
}

TEST_F(FileCommands, ClosesThePostScriptOutput) {
    psopen("out.ps", "ps", "portrait", "a4");
    // Without an open plot file, the checks below would pass without testing anything.
    ASSERT_FALSE(plotout.noplotfile);
    EXPECT_EQ(run("remove out.ps"), "");
    EXPECT_TRUE(plotout.noplotfile);
    EXPECT_FALSE(unitholdsfile(psunit));
    EXPECT_FALSE(fs::exists("out.ps"));
}

TEST_F(FileCommands, RemovesRestrictedNamesInSafeMode) {
    writetext("ok.txt", "x");
    // In safe mode a plain name and a "./" name are allowed, and the missing one ends neither the
    // run nor the process.
    run("safe\nremove ok.txt ./missing.txt");
    EXPECT_FALSE(fs::exists("ok.txt"));
}

// The name is refused before the file is looked for, so safe mode tells nothing about it.
TEST_F(FileCommandsDeathTest, RefusesOtherNamesInSafeModeBeforeLookingForThem) {
    fs::create_directory("sub");
    writetext("sub/f.txt", "x");
    // Exit code 1 shows safe mode ended the process, and the file is still there afterwards.
    EXPECT_EXIT(run("safe\nremove sub/f.txt"), ::testing::ExitedWithCode(1), "");
    EXPECT_TRUE(fs::exists("sub/f.txt"));
    EXPECT_EXIT(run("safe\nremove ../nothere.txt"), ::testing::ExitedWithCode(1), "");
}

TEST_F(FileCommands, RunsTheCommandLineThroughTheShell) {
    writestub("stub.sh");
    // The redirection in the second command is done by the shell, so out.txt proves the line
    // reached a shell.
    EXPECT_EQ(run("system ./stub.sh a \"b  c\"\nsystem \"echo hello > out.txt\""), "");
    EXPECT_EQ(readfile("ran.txt"), "./stub.sh a b c\n");
    EXPECT_EQ(readfile("out.txt"), "hello\n");
}

TEST_F(FileCommands, StartsTheShellOfTheEnvironmentWithoutParameters) {
    writestub("stub.sh");
    {
        // With no parameters, system starts $SHELL with no arguments; the stub records its
        // absolute path followed by a blank.
        EnvGuard shell("SHELL", (dir / "stub.sh").string());
        run("system");
    }
    EXPECT_EQ(readfile("ran.txt"), (dir / "stub.sh").string() + " \n");
    fs::create_directory("bin");
    writestub("bin/sh");
    {
        // With SHELL a single blank, the second line of ran.txt shows that sh was found on PATH,
        // where bin comes first.
        EnvGuard shell("SHELL", " ");
        EnvGuard path("PATH", (dir / "bin").string() + ":/usr/bin:/bin");
        run("system");
    }
    EXPECT_EQ(readfile("ran.txt"),
              (dir / "stub.sh").string() + " \n" + (dir / "bin/sh").string() + " \n");
}

TEST_F(FileCommands, ChangesTheWorkingDirectory) {
    fs::create_directory("sub");
    // cd and chdir change the process's directory, as getcwd reports after each.
    EXPECT_EQ(run("cd sub\nprint ${getcwd}\nchdir ..\nprint ${getcwd}"),
              (dir / "sub").string() + "\n" + dir.string() + "\n");
    // A cd without a directory is an error, not a change to another directory.
    EXPECT_EQ(run("cd\ncd a b\nchdir nosuchdir"),
              "*** ERROR: Illegal number of parameters.\n"
              "*** ERROR: Illegal number of parameters.\n"
              "*** ERROR: Cannot change to directory \"nosuchdir\".\n");
}

TEST_F(FileCommandsDeathTest, RefusesShellAndDirectoryChangesInSafeMode) {
    writestub("stub.sh");
    // The missing ran.txt shows the stub never ran before the process ended.
    EXPECT_EXIT(run("safe\nsystem ./stub.sh"), ::testing::ExitedWithCode(1), "");
    EXPECT_FALSE(fs::exists("ran.txt"));
    EXPECT_EXIT(run("safe\ncd /"), ::testing::ExitedWithCode(1), "");
    EXPECT_EXIT(run("safe\nchdir ."), ::testing::ExitedWithCode(1), "");
}

TEST_F(FileCommands, SleepChecksItsArgumentAndReturnsAtOnce) {
    // The three valid sleeps (5, 2*3 = 6 and n = 4) print nothing; only a non-integer expression
    // or a wrong count of parameters is reported.
    EXPECT_EQ(run("sleep 5\nsleep 2*3\nn = 4\nsleep n\nsleep abc\nsleep 2.5\nsleep\nsleep 1 2"),
              "*** ERROR: Illegal expression \"abc\".\n"
              "*** ERROR: Illegal expression \"2.5\".\n"
              "*** ERROR: Illegal number of parameters.\n"
              "*** ERROR: Illegal number of parameters.\n");
}

}  // namespace
