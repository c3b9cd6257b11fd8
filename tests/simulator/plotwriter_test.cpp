#include "simulator/plotwriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "simulator/state.h"

using namespace sim;

namespace {

namespace fs = std::filesystem;

std::string shellprint(const std::string& word) {
    std::string command = "printf '%s' " + word;
    FILE* p = popen(command.c_str(), "r");
    std::string out;
    char buf[256];
    while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    pclose(p);
    return out;
}

TEST(PlotCommands, ShellQuotingKeepsTheNameOneWord) {
    struct Case {
        const char* name;
        const char* quoted;
        const char* seen;
    };
    const Case cases[] = {
        {"run.grf", "'run.grf'", "run.grf"},
        {"my run's.grf", "'my run'\\''s.grf'", "my run's.grf"},
        {"-x.grf", "'./-x.grf'", "./-x.grf"},
        {"a $(echo no) `echo no`;b|c&d>e.grf", nullptr, "a $(echo no) `echo no`;b|c&d>e.grf"},
        {"\"q\" \\ * ? ~.grf", nullptr, "\"q\" \\ * ? ~.grf"},
        {"it''s.grf", nullptr, "it''s.grf"},
    };
    for (const auto& c : cases) {
        std::string q = shellquote(c.name);
        if (c.quoted) {
            EXPECT_EQ(q, c.quoted) << c.name;
        }
        EXPECT_EQ(shellprint(q), c.seen) << c.name;
    }
}

// plotix reads the plot file under the name it is given when a "." follows the last "/" and
// the name fits its 200 characters; it writes the name up to its last "." with "ps", and
// ps2pdf writes the last part of that with "pdf" in the working directory.
TEST(PlotCommands, EndFilesFollowThePlotProgramsNaming) {
    struct Case {
        std::string file, plotarg, ps, pdf;
    };
    const std::string long196(196, 'a');
    const Case cases[] = {
        {"run.grf", "run.grf", "run.ps", "run.pdf"},
        {"a.grf.grf", "a.grf.grf", "a.grf.ps", "a.grf.pdf"},
        {"o.grf.txt", "o.grf.txt", "o.grf.ps", "o.grf.pdf"},
        {"dir.grf/run.grf", "dir.grf/run.grf", "dir.grf/run.ps", "run.pdf"},
        {"/abs/x.y", "/abs/x.y", "/abs/x.ps", "x.pdf"},
        {"data.", "data.", "data.ps", "data.pdf"},
        {".grf", ".grf", ".ps", ".pdf"},
        {"-lead.grf", "./-lead.grf", "./-lead.ps", "-lead.pdf"},
        {"my run's.grf", "my run's.grf", "my run's.ps", "my run's.pdf"},
        {long196 + ".grf", long196 + ".grf", long196 + ".ps", long196 + ".pdf"},
        {"results", "", "", ""},
        {"run.2/data", "", "", ""},
        {long196 + "a.grf", "", "", ""},
    };
    for (const auto& c : cases) {
        auto files = endfiles(c.file);
        EXPECT_EQ(files.plotarg, c.plotarg) << c.file;
        EXPECT_EQ(files.psfile, c.ps) << c.file;
        EXPECT_EQ(files.pdffile, c.pdf) << c.file;
        EXPECT_EQ(files.reason.empty(), !c.plotarg.empty()) << c.file;
    }
}

// plotix is looked for in the directories of PATH, executable files only, and run by its full
// name; an empty entry (the working directory to the shell) and an unset PATH name none. Without
// one there, the plotix beside the program runs; without either, the shell is left to report it.
// Every path is quoted for the shell.
TEST(PlotCommands, PlotixAlongThePathElseBesideTheProgram) {
    fs::path root = fs::temp_directory_path() / ("plotix_" + std::to_string(::getpid()));
    auto program = [&](const std::string& dir, fs::perms perms) {
        fs::create_directories(root / dir);
        std::ofstream(root / dir / "plotix") << "#!/bin/sh\n";
        fs::permissions(root / dir / "plotix", perms);
    };
    program("onpath", fs::perms::owner_all);
    program("plain file", fs::perms::owner_read | fs::perms::owner_write);
    program("bin 'x' $y", fs::perms::owner_all);
    fs::create_directories(root / "dirnamed" / "plotix");
    fs::create_directories(root / "empty");
    auto dir = [&](const char* name) { return (root / name).string(); };
    std::string beside = shellquote(dir("bin 'x' $y") + "/plotix");
    std::string onpath = shellquote(dir("onpath") + "/plotix");
    struct Case {
        std::string path;
        const char* exedir;
        std::string program;
    };
    const Case cases[] = {
        {dir("empty") + ":" + dir("onpath"), "bin 'x' $y", onpath},
        {dir("bin 'x' $y") + ":" + dir("onpath"), "onpath", beside},
        {dir("plain file") + ":" + dir("dirnamed"), "bin 'x' $y", beside},
        {"", "bin 'x' $y", beside},
        {"::", "bin 'x' $y", beside},
        {dir("empty"), "empty", "plotix"},
        {dir("empty"), nullptr, "plotix"},
    };
    // An empty entry of PATH is not the working directory: its plotix is not taken.
    const auto cwd = fs::current_path();
    fs::current_path(root / "onpath");
    for (const auto& c : cases) {
        fs::path exedir = c.exedir ? root / c.exedir : fs::path();
        EXPECT_EQ(plotixprogram(c.path, exedir), c.program) << c.path;
    }
    fs::current_path(cwd);
    EXPECT_EQ(shellprint(beside), dir("bin 'x' $y") + "/plotix");
    fs::remove_all(root);
}

// Reads a plot-file word the way the plot program does: a backslash makes the next character
// ordinary, an ordinary double quote switches quoting. Returns false when a character outside
// quotes would end the word or start a comment.
bool readword(const std::string& line, std::string& word) {
    bool inside = false;
    word.clear();
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        bool ordinary = false;
        if (c == '\\' && i + 1 < line.size()) {
            c = line[++i];
            ordinary = true;
        }
        if (c == '"' && !ordinary) {
            inside = !inside;
            continue;
        }
        if (!inside && (static_cast<unsigned char>(c) <= 32 || c == '#')) return false;
        word += c;
    }
    return !inside;
}

TEST(PlotCommands, QuotedTextsReadBackAsTheyAre) {
    const std::string texts[] = {
        "TITLE = 'Gas \"A\" with \\ in it'   # note", "a\\\"b\\\\", "  two  blanks  ", "end \\", "",
    };
    for (const auto& t : texts) {
        std::string q = plotquote(t), word;
        EXPECT_TRUE(readword(q, word)) << q;
        EXPECT_EQ(word, t) << q;
    }
    EXPECT_EQ(plotquote("a\"b\\c"), "\"a\\\"b\\\\c\"");
}

TEST(PlotFile, StarTakesTheFirstFreeNumber) {
    fs::path dir = fs::temp_directory_path() / ("plotwriter_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "run1.grf") << "x";
    std::ofstream(dir / "run2.grf") << "x";
    std::ofstream(dir / "run4.grf") << "x";
    struct Case {
        const char* pattern;
        const char* file;
    };
    const Case cases[] = {
        {"run*.grf", "run3.grf"},
        {"new*.grf", "new1.grf"},
        {"a*b*.grf", "a1b*.grf"},  // only the first star is replaced
        {"plain.grf", "plain.grf"},
    };
    for (const auto& c : cases) {
        resetsimulator();
        plotopen((dir / c.pattern).string(), "in.par", "Title  with blanks   ");
        plotline("row");
        plotwriter.out.close();
        EXPECT_EQ(plotwriter.FILE, (dir / c.file).string());
        std::ifstream in(dir / c.file);
        std::string l1, l2, l3;
        std::getline(in, l1), std::getline(in, l2), std::getline(in, l3);
        EXPECT_EQ(l1, "# Plot file for ideal gas simulation");
        EXPECT_EQ(l2, "# Title  with blanks");
        EXPECT_EQ(l3, "row");
    }
    std::ifstream old(dir / "run1.grf");
    std::string content;
    std::getline(old, content);
    EXPECT_EQ(content, "x");
    fs::remove_all(dir);
}

// The run title and a two-line stage title over the top panel: at parts of its height for two
// to seven rows of panels, as high as with two rows for one row (whose parts would put the
// title above the page) and as with seven rows for more (whose parts would put the two lines of
// the stage title on each other).
TEST(PlotFile, TitlesOverTheTopPanelSuitTheRows) {
    fs::path dir = fs::temp_directory_path() / ("plotheader_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    struct Case {
        int rows;
        const char* scale;
    };
    const Case cases[] = {{1, "*1/2"}, {2, ""}, {6, ""}, {7, ""}, {8, "*8/7"}, {14, "*14/7"}};
    const std::vector<PlotStage> stages = {{"Run", 0, 0}, {"Heat@/up", 0, 1}};
    const std::vector<std::string> flines = {"-"}, totals;
    for (const auto& c : cases) {
        resetsimulator();
        std::vector<std::string> units(1 + static_cast<std::size_t>(c.rows), "T [K]");
        const bool zerolines[16] = {};
        PlotSummary summary{
            units, {zerolines, units.size()}, 0, 0, 0, 0, stages, 1, 1, "in.par", flines, totals};
        plotopen((dir / "run.grf").string(), "in.par", "Run");
        plotfinish(summary);
        std::ifstream in(dir / "run.grf");
        std::vector<std::string> texts;
        for (std::string line; std::getline(in, line);)
            if (line.find(" ploty1+") != std::string::npos) texts.push_back(line);
        const std::string scale = c.scale;
        const std::vector<std::string> want = {
            "text   5.0000E-01 ploty1+0.35*(ploty1-ploty0)" + scale + " \"Run\"",
            "text   5.0000E-01 ploty1+0.15*(ploty1-ploty0)" + scale + " \"Heat\"",
            "text   5.0000E-01 ploty1+0.05*(ploty1-ploty0)" + scale + " \"up\"",
        };
        EXPECT_EQ(texts, want) << c.rows << " rows";
    }
    fs::remove_all(dir);
}

// The run title and the stage titles keep their ink on the page, as plotix draws them: a title
// that fits stays as it is, a longer one keeps the longest start that fits with "..." after it.
// An "n" of Helvetica advances 0.556 of the size and inks from 0.070 to 0.487 of it, a "."
// advances 0.278 and inks to 0.191; the page reaches 297.5 points right of its centre. The run
// title stands in 12 points at the middle of the time axis, 20 points right of the centre, on
// the first page and at the centre on the second: 83 and 89 "n" fit, 81 and 87 with "...". The
// title of the second of two equal stages stands in 7 points at 135: 83 fit, 82 with "...". Bold
// ("@b") widens the "n" to 0.611 (ink to 0.546) and the "." to an ink to 0.214: 74 and 79 with
// "...", where Helvetica's widths would keep all 85.
TEST(PlotFile, TitlesStayOnThePage) {
    fs::path dir = fs::temp_directory_path() / ("plottitles_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    auto n = [](int count) { return std::string(static_cast<std::size_t>(count), 'n'); };
    struct Case {
        std::string run, stage;                // the titles written
        std::string first, second, stagetext;  // the run title on pages 1 and 2, the stage title
    };
    const Case cases[] = {
        {n(83), n(83), n(83), n(83), n(83)},
        {n(84), n(84), n(81) + "...", n(84), n(82) + "..."},
        {n(90), n(40), n(81) + "...", n(87) + "...", n(40)},
        {"@b" + n(85), "a", "@b" + n(74) + "...", "@b" + n(79) + "...", "a"},
    };
    const std::vector<std::string> flines = {"-"}, totals;
    const std::vector<std::string> units = {"t [s]", "T [K]"};
    const bool zerolines[2] = {};
    for (const auto& c : cases) {
        resetsimulator();
        const std::vector<PlotStage> stages = {{c.run, 0, 0}, {"b", 0, 0.5}, {c.stage, 0, 1}};
        PlotSummary summary{units, zerolines, 0, 0, 0, 0, stages, 1, 1, "in.par", flines, totals};
        plotopen((dir / "run.grf").string(), "in.par", c.run);
        plotfinish(summary);
        std::ifstream in(dir / "run.grf");
        std::string first, second, stagetext;
        for (std::string line; std::getline(in, line);) {
            if (line.starts_with("text   5.0000E-01 ploty1+0.35")) first = line;
            if (line.starts_with("text 0 0 ") && second.empty()) second = line;
            if (line.starts_with("text   7.5000E-01 ploty1+0.05")) stagetext = line;
        }
        EXPECT_EQ(first, "text   5.0000E-01 ploty1+0.35*(ploty1-ploty0)*1/2 \"" + c.first + "\"");
        EXPECT_EQ(second, "text 0 0 \"" + c.second + "\"");
        EXPECT_EQ(stagetext,
                  "text   7.5000E-01 ploty1+0.05*(ploty1-ploty0)*1/2 \"" + c.stagetext + "\"");
    }
    fs::remove_all(dir);
}

}  // namespace
