// The start-up of plotix: the statements it queues for a plot file name, and that every name
// reaches the plot statements as exactly that name.

#include <string>
#include <vector>

#include "interpreter/host.h"
#include "tests/interpreter/interptest.h"

namespace {

using interptest::Host;
using PlotStart = Host;

TEST(PlotStatements, QueuesTheFourStatements) {
    std::string file;
    std::vector<std::string> statements;
    ASSERT_EQ(plotstatements("run/data", file, statements), PlotName::ok);
    EXPECT_EQ(file, "run/data.grf");
    const std::vector<std::string> want = {
        "plot ps run/data.ps",
        "plot file run/data.grf",
        "plot close",
        "quit",
    };
    EXPECT_EQ(statements, want);
}

struct NameCase {
    const char* name;
    PlotName result;
    const char* file;
    const char* ps;
};

const NameCase namecases[] = {
    {"data", PlotName::ok, "data.grf", "data.ps"},
    {"data.grf", PlotName::ok, "data.grf", "data.ps"},
    {"run.2/data", PlotName::ok, "run.2/data.grf", "run.2/data.ps"},
    {"./a.b/x.grf", PlotName::ok, "./a.b/x.grf", "./a.b/x.ps"},
    {"data.", PlotName::ok, "data.", "data.ps"},
    {"data  ", PlotName::ok, "data.grf", "data.ps"},
    {"  lead", PlotName::ok, "./  lead.grf", "./\\ \\ lead.ps"},
    {"x.ps", PlotName::selfoutput, "x.ps", ""},
    {"dir/x.ps", PlotName::selfoutput, "dir/x.ps", ""},
    {"a\tb", PlotName::control, "", ""},
};

TEST(PlotStatements, AddsTheExtensionAndRefusesWhatCannotBePlotted) {
    for (const auto& c : namecases) {
        SCOPED_TRACE(c.name);
        std::string file;
        std::vector<std::string> statements;
        ASSERT_EQ(plotstatements(c.name, file, statements), c.result);
        if (c.result == PlotName::control) continue;
        EXPECT_EQ(file, c.file);
        if (c.result != PlotName::ok) {
            EXPECT_TRUE(statements.empty());
            continue;
        }
        EXPECT_EQ(statements[0], std::string("plot ps ") + c.ps);
    }
}

TEST(PlotStatements, RefusesANameLongerThanTwoHundredCharacters) {
    std::string file;
    std::vector<std::string> statements;
    EXPECT_EQ(plotstatements(std::string(196, 'a') + ".grf", file, statements), PlotName::ok);
    EXPECT_EQ(plotstatements(std::string(197, 'a') + ".grf", file, statements), PlotName::toolong);
    EXPECT_EQ(plotstatements(std::string(197, 'a'), file, statements), PlotName::toolong);
    EXPECT_EQ(plotstatements(std::string(200, '\''), file, statements), PlotName::toolong);
}

// Each name goes through the statement road as the plot statements carry it and must reach the
// plot command as the name itself: the output is opened under it (or refused under it, where its
// directory does not exist), and the missing plot file is reported under it.
TEST_F(PlotStart, HandsEveryNameToThePlotCommandUnchanged) {
    const std::vector<std::string> names = {
        "a;system touch X",
        "my run's \"best\".grf",
        "x #1 !2 $3 %4 {5} \\6.grf",
        "a/*b*/c.grf",
        "k=v.grf",
        ">out.grf",
        "@at.grf",
        "^x^y^.grf",
        "what?.grf",
        " lead.grf",
    };
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        std::string file;
        std::vector<std::string> statements;
        ASSERT_EQ(plotstatements(name, file, statements), PlotName::ok);
        const std::string ps = file.substr(0, file.rfind('.') + 1) + "ps";
        const std::string opened =
            std::filesystem::exists(std::filesystem::path(ps).parent_path().empty()
                                        ? std::filesystem::path(".")
                                        : std::filesystem::path(ps).parent_path())
                ? ""
                : "*** ERROR: Cannot open output plot file \"" + ps + "\".\n";
        EXPECT_EQ(run(statements[0] + "\n" + statements[1]),
                  opened + "*** ERROR: Cannot open input plot file \"" + file + "\".\n");
        if (opened.empty()) {
            EXPECT_EQ(unitname(psunit), ps);
        }
        run(statements[2]);
    }
    EXPECT_FALSE(std::filesystem::exists("X"));
}

}  // namespace
