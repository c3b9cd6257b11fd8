// The commands help and type, with a help directory and macro files of their own.

#include <fstream>
#include <string>

#include "interpreter/helpcmd.h"
#include "tests/interpreter/interptest.h"

namespace {

namespace fs = std::filesystem;
using interptest::Host;
using interptest::writetext;

class Help : public Host {
protected:
    std::string helpdir;

    void SetUp() override {
        Host::SetUp();
        helpdir = (dir / "help").string();
        setup.helpdir = helpdir;
        writetext("help/topics",
                  "Plotting: line, polyline - draw a polyline|line.txt\n"
                  "Plotting: line width - set the width of lines|width.txt\n"
                  "Plotting: grid - draw a grid|grid.trv\n"
                  "Files: readline - read a file line by line|readline.txt\n"
                  "Files: stale - a topic whose file is missing|missing.txt\n"
                  "topics - this list|topics\n");
        writetext("help/line.txt", "Plotting: line - draw a polyline\n  line x y ...\nNote: a\n");
        writetext("help/width.txt", "line width - the width\n");
        writetext("macros/grid.trv",
                  "## Plotting: grid - draw a grid\n##\n## grid [n]\nplot grid\n");
        writetext("macros/bare.trv", "print no help here\n");
        writetext("mydir/mac.trv", "# not help\n## Tools: mac - the macro\n##x not help\n");
    }
};
using HelpDeathTest = Help;
using Type = Help;
using TypeDeathTest = Help;

TEST_F(Help, ListsTheTopicsBySection) {
    EXPECT_EQ(run("help"),
              "    Help topics:\n \n    Plotting\n"
              "    line, polyline - draw a polyline\n"
              "    line width  - set the width of lines\n"
              "    grid        - draw a grid\n \n    Files\n"
              "    readline    - read a file line by line\n"
              "    stale       - a topic whose file is missing\n \n"
              "    topics      - this list\n");
}

struct HelpCase {
    const char* script;
    const char* output;
};

const HelpCase cases[] = {
    // A help file, its first line without the section; any name of a line finds it.
    {"help line", " \n    line - draw a polyline\n      line x y ...\n    Note: a\n \n"},
    {"help polyline", " \n    line - draw a polyline\n      line x y ...\n    Note: a\n \n"},
    {"help line width", " \n    line width - the width\n \n"},
    // The topics list itself, every line without its section.
    {"help topics",
     " \n    line, polyline - draw a polyline|line.txt\n"
     "    line width - set the width of lines|width.txt\n    grid - draw a grid|grid.trv\n"
     "    readline - read a file line by line|readline.txt\n"
     "    stale - a topic whose file is missing|missing.txt\n    topics - this list|topics\n \n"},
    // The help lines of a macro file along the path, or named by a path.
    {"path := macros\nhelp grid", " \n    grid - draw a grid\n \n    grid [n]\n \n"},
    {"help ./mydir/mac", " \n    mac - the macro\n \n"},
    // Words that name no topic list the lines holding them all; a single line shows its help.
    {"help draw",
     "    Help topics:\n \n    Plotting\n    line, polyline - draw a polyline\n"
     "    grid        - draw a grid\n"},
    {"help width of", " \n    line width - the width\n \n"},
    {"help nothing", "*** ERROR: No help about the topic \"nothing\".\n"},
    {"help no such", "*** ERROR: No help about the topic \"no_such\".\n"},
    // A single line found whose help is missing.
    {"help stale", "*** ERROR: Help topics list is not up to date.\n"},
    {"path := macros\nhelp bare", "*** ERROR: No help about the topic \"bare\".\n"},
    {"help grid", "*** ERROR: Help topics list is not up to date.\n"},
};

TEST_F(Help, ShowsTheHelpOfATopic) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        restart();
        EXPECT_EQ(run(c.script), c.output);
    }
}

TEST_F(Help, ShowsTheOnlyTopicOfAListDirectly) {
    writetext("help/topics", "width - set the width|width.txt\n");
    EXPECT_EQ(run("help"), " \n    line width - the width\n \n");
}

TEST_F(Help, NeedsItsTopicsList) {
    fs::remove("help/topics");
    EXPECT_EQ(run("help\nhelp line\nhelp ./mydir/mac"),
              "*** ERROR: Help topics list cannot be opened.\n"
              "*** ERROR: Help topics list cannot be opened.\n \n    mac - the macro\n \n");
}

// The name of the k-th nested macro.
std::string level(int k) {
    std::string name = "d";
    name += std::to_string(k);
    return name;
}

// Twenty macro levels, the deepest running the statements.
void nest(std::map<std::string, std::vector<std::string>>& macros,
          std::vector<std::string> statements) {
    for (int k = 1; k < 20; ++k) macros[level(k)] = {level(k + 1)};
    macros[level(20)] = std::move(statements);
}

TEST_F(Help, NeedsAFreeUnit) {
    nest(macros, {"help line", "type ./mydir/mac", "type ./mydir/nothere", "print end"});
    const auto out = run("erract := NULL\necho := off\nd1");
    EXPECT_EQ(out,
              "*** ERROR: Too many open files.\n*** ERROR: Too many open macro files.\n"
              "*** ERROR: Macro file \"./mydir/nothere.trv\" cannot be opened.\nend\n    Ready.\n");
}

// Files of the help directory are read as they are; names from the user are restricted names.
TEST_F(HelpDeathTest, ChecksTheNamesItTriesInSafeMode) {
    EXPECT_EQ(
        run("safe\nhelp line width"),
        "    Running in safe mode. File access restriced.\n \n    line width - the width\n \n");
    EXPECT_EXIT(run("safe\nhelp ./mydir/nothere"), ::testing::ExitedWithCode(1), "");
    EXPECT_EXIT(run("path := macros\nsafe\nhelp nothere"), ::testing::ExitedWithCode(1), "");
}

TEST_F(Type, ShowsAMacroFile) {
    EXPECT_EQ(run("type ./mydir/mac"),
              "    # not help\n    ## Tools: mac - the macro\n    ##x not help\n");
    EXPECT_EQ(run("path := ,nothere, macros\ntype bare"), "    print no help here\n");
    EXPECT_EQ(run("type\ntype a b\ntype nothere\nunset path\ntype bare\ntype ./nothere"),
              "*** ERROR: Illegal number of parameters.\n"
              "*** ERROR: Illegal number of parameters.\n"
              "*** ERROR: No such macro or subroutine.\n"
              "*** ERROR: No such macro or subroutine.\n"
              "*** ERROR: Macro file \"./nothere.trv\" cannot be opened.\n");
}

// Every stored line of a definition is shown, the line naming its arguments first; the newest
// definition of the name is the one shown, and a subroutine is gone with its level.
TEST_F(Type, ShowsTheNewestDefinition) {
    macros["m"] = {"command greet who", "print hello $who", "end",          "subroutine local",
                   "print first",       "print second",     "end",          "type local",
                   "type greet",        "subroutine greet", "print shadow", "end",
                   "type greet"};
    EXPECT_EQ(run("m\ntype greet\ntype local"),
              "    subroutine local\n    print first\n    print second\n    end\n"
              "    command greet\n    parameter who\n    print hello $who\n    end\n"
              "    subroutine greet\n    print shadow\n    end\n    Ready.\n"
              "    command greet\n    parameter who\n    print hello $who\n    end\n"
              "*** ERROR: No such macro or subroutine.\n");
}

TEST_F(TypeDeathTest, ChecksTheNameBeforeLookingForTheFileInSafeMode) {
    EXPECT_EXIT(run("safe\ntype ./mydir/nothere"), ::testing::ExitedWithCode(1), "");
    EXPECT_EXIT(run("path := macros\nsafe\ntype nothere"), ::testing::ExitedWithCode(1), "");
}

}  // namespace
