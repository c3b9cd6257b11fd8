#include "simulator/reporter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "simtest.h"
#include "simulator/plotwriter.h"
#include "simulator/state.h"

using namespace sim;

namespace {

namespace fs = std::filesystem;

struct Printed {
    int step;
    double pressure;     // moving average
    double extpressure;  // current value
};

// Two particles at rest in a unit box, DT = 1, a fresh report.
void setup(const char* columns) {
    resetsimulator();
    auto& r = runstate;
    r.N = 2;
    r.NTOTAL = 2e10;
    r.SCALE = 1e10;
    r.DT = 1;
    MASS = {1e-26, 1e-26};
    X = {{0.5, 0.5, 0.5}, {0.5, 0.5, 0.5}};
    V = {{100, 0, 0}, {0, 200, 0}};
    BOX = {1, 1, 1};
    TITLE = "Report test";
    REPORT = columns;
}

// Runs one stage of n steps through the report with DT = 1; step s has the wall pressure
// 10 s and the external pressure 1000 + s. Returns the console output.
std::string runstage(double dtprint, double dtave, int n, const fs::path& dir) {
    setup("Time, Pressure,ExtPressure");
    auto& r = runstate;
    r.DURATION = n;
    r.DTPRINT = dtprint;
    r.DTAVE = dtave;
    std::string plotfile = (dir / "report.plt").string();  // no ".grf": no command runs
    WorkingDir working(dir);
    ConsoleCapture console;
    reporter(0, 0, plotfile);
    reporter(1, 0, plotfile);
    EXPECT_EQ(r.NSTEPS, n);
    for (int s = 1; s <= n; ++s) {
        r.ISTEP = s;
        r.TIME = s;
        r.PRESS = 10.0 * s;
        r.PEXT = 1000.0 + s;
        reporter(1, s, plotfile);
    }
    reporter(-1, n + 1, plotfile);
    return console.text();
}

std::vector<Printed> rows(const std::string& console) {
    std::vector<Printed> found;
    std::istringstream in(console);
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() != 36 || line.find_first_of("[TP") != std::string::npos) continue;
        found.push_back({std::stoi(line.substr(0, 12)), std::stod(line.substr(12, 12)),
                         std::stod(line.substr(24, 12))});
    }
    return found;
}

TEST(Report, PrintedStepsAndMovingAverages) {
    struct Case {
        double dtprint, dtave;
        int n;
        std::vector<Printed> want;
        size_t kept;  // steps the window keeps
    };
    const Case cases[] = {
        // Every 10th step, the first and the last; averages over the last 3 steps.
        {10, 3, 25, {{1, 10, 1001}, {10, 90, 1010}, {20, 190, 1020}, {25, 240, 1025}}, 3},
        // An interval below half a step prints every step; no averaging time: current values.
        {0.4, 0, 4, {{1, 10, 1001}, {2, 20, 1002}, {3, 30, 1003}, {4, 40, 1004}}, 1},
        // A window longer than the stage averages over all steps so far and keeps none of them.
        {2, 100, 5, {{1, 10, 1001}, {2, 15, 1002}, {4, 25, 1004}, {5, 30, 1005}}, 0},
        {2, 1e9, 5, {{1, 10, 1001}, {2, 15, 1002}, {4, 25, 1004}, {5, 30, 1005}}, 0},
    };
    fs::path dir = fs::temp_directory_path() / ("report_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dtprint);
        auto got = rows(runstage(c.dtprint, c.dtave, c.n, dir));
        ASSERT_EQ(got.size(), c.want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].step, c.want[i].step);
            EXPECT_DOUBLE_EQ(got[i].pressure, c.want[i].pressure) << got[i].step;
            EXPECT_DOUBLE_EQ(got[i].extpressure, c.want[i].extpressure) << got[i].step;
        }
        EXPECT_EQ(report.window.ring.size(), c.kept);  // of the one average shown
    }
    fs::remove_all(dir);
}

TEST(Report, HeaderCellsAndSumRow) {
    fs::path dir = fs::temp_directory_path() / ("report_head_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    resetsimulator();
    REPORT = "Time,Step,vwall,dHeat";
    runstate.N = 1;
    runstate.NTOTAL = 1;
    runstate.SCALE = 1;
    runstate.DT = 1;
    runstate.DURATION = 2;
    runstate.DTPRINT = 1;
    MASS = {1e-26};
    X = {{0.5, 0.5, 0.5}};
    V = {{100, 0, 0}};
    BOX = {1, 1, 1};
    std::string plotfile = (dir / "head.plt").string();
    WorkingDir working(dir);
    ConsoleCapture capture;
    reporter(0, 0, plotfile);
    reporter(1, 0, plotfile);
    for (int s = 1; s <= 2; ++s) {
        runstate.ISTEP = s;
        runstate.TIME = s;
        runstate.DHEAT = 0.25 * s;
        reporter(1, s, plotfile);
    }
    std::string console = capture.text();
    plotwriter.out.reset();
    // The Step cell is 8 wide; the cells of vwall are 13, so that a blank parts its unit text,
    // 12 characters long, from the cell before it, and its values stay under it.
    EXPECT_NE(console.find("\n        Time    Step        vwall       dHeat\n"), std::string::npos);
    EXPECT_NE(console.find("\n       t [s]         v_wall [m/s]      dQ [J]\n"), std::string::npos);
    EXPECT_NE(console.find("\n           2       2            0         0.5\n       Total"
                           "                             0.75\n"),
              std::string::npos)
        << console;
    // The plot file's header rows and data rows likewise.
    std::string plot = readfile(plotfile);
    EXPECT_NE(plot.find("\n#      t [s]         v_wall [m/s]      dQ [J]\n"), std::string::npos)
        << plot;
    EXPECT_NE(plot.find("\n           2       2            0         0.5\n"), std::string::npos);
    fs::remove_all(dir);
}

// The words of a line, split at blanks.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// A stage of more steps than eight characters hold widens its Step cells, header and sum row
// with them, so that a blank parts every cell from the one before it, on the console and in the
// plot file; shorter stages keep the cells of eight.
TEST(Report, LongStagesWidenTheStepCells) {
    struct Case {
        int nsteps;
        const char* last;  // the row of the last step
    };
    const Case cases[] = {
        {9999999, "       1E+07 9999999      6.0358"},
        {10000000, "       1E+07 10000000      6.0358"},
        {2147483646, "  2.1475E+09 2147483646      6.0358"},
    };
    fs::path dir = fs::temp_directory_path() / ("report_steps_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    WorkingDir working(dir);
    for (const auto& c : cases) {
        setup("Time,Step,Temperature");
        runstate.DURATION = c.nsteps;
        runstate.DTPRINT = c.nsteps;
        std::string plotfile = (dir / "steps.plt").string();
        ConsoleCapture capture;
        reporter(0, 0, plotfile);
        reporter(1, 0, plotfile);
        for (int s : {1, c.nsteps}) {
            runstate.ISTEP = s;
            runstate.TIME = s;
            reporter(1, s, plotfile);
        }
        reporter(-1, c.nsteps + 1, plotfile);
        std::istringstream console(capture.text());
        std::vector<std::string> table;
        for (std::string line; std::getline(console, line);)
            if (line.size() >= 30 && line.size() <= 40 && line.find(':') == std::string::npos)
                table.push_back(line);
        ASSERT_EQ(table.size(), 4u) << capture.text();
        EXPECT_EQ(table[3], c.last);
        EXPECT_EQ(table[0].size(), table[3].size());  // the header over its cells
        for (const auto& line : {table[2], table[3]}) EXPECT_EQ(words(line).size(), 3u) << line;
        std::ifstream plot(dir / "steps.plt");
        int rows = 0;
        for (std::string line; std::getline(plot, line);)
            if (line.starts_with(" ") && line.size() > 30) {
                ++rows;
                EXPECT_EQ(words(line).size(), 3u) << line;
            }
        EXPECT_EQ(rows, 2);
    }
    fs::remove_all(dir);
}

// The lines that the start of stage 1 prints between its title block and its table.
std::vector<std::string> stageonelines(const std::string& console) {
    std::vector<std::string> lines;
    std::istringstream in(console);
    std::string line;
    while (std::getline(in, line) && line != "Stage 1: Next") {}
    std::getline(in, line);  // the empty line after the title
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

TEST(Report, ParameterLinesOfChangedValues) {
    struct Case {
        const char* what;
        void (*change)();
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"nothing", [] {}, {}},
        {"time step",
         [] { runstate.DT = 0.5; },
         {"Time step                    :         0.5 s",
          "Number of time steps         :           8",
          "Heating per particle & time  :         0.1 events/s (5% of particles per step)",
          "Mixing per particle & time   :         0.2 events/s (10% of particles per step)"}},
        {"no steps",
         [] { runstate.DURATION = 0; },
         {"Duration                     :           0 s"}},
        {"box",
         [] { BOX[2] = 0.5; },
         {"Box size                     :           1 m x 1 m x 0.5 m = 0.5 m^3"}},
        {"mass",
         [] {
             MASS = {2e-26, 4e-26};
         },
         {"Average particle mass        :       3E-26 kg (18.066 g/mol)"}},
        {"never shown after the start",
         [] {
             auto& r = runstate;
             r.NTOTAL = 5e10, r.STOREHEAT = 1, r.STOREWORK = -1, r.SEED = 9, r.TEMPINIT = 100;
         },
         {}},
        {"bath and piston",
         [] {
             auto& r = runstate;
             r.TEMPHEATER = 0, r.TEMPNEW = 350, r.VOLNEW = 2e-3, r.PRESSEXT = 1e5;
             r.PRESSEXT0 = 2e4, r.WALLMASS = 1e-3, r.TAUP = 0.25;
         },
         {"Heat bath temperature        :           0 K",
          "Target temperature           :         350 K",
          "Target volume                :       2E-03 m^3",
          "External pressure            :       1E+05 Pa",
          "External start pressure      :       20000 Pa",
          "Mass of movable wall         :       1E-03 kg",
          "Time const. for ext. pressure:        0.25 s"}},
        {"intervals below half a step",
         [] { runstate.DTPRINT = 0.4, runstate.DTAVE = 0.2; },
         {"Reporting time interval      :         0.4 s (0 steps)",
          "Averaging time               :         0.2 s (0 steps)"}},
    };
    fs::path dir = fs::temp_directory_path() / ("report_params_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    WorkingDir working(dir);
    std::string plotfile = (dir / "params.plt").string();
    for (const auto& c : cases) {
        setup("Time");
        auto& r = runstate;
        r.DURATION = 4, r.TEMPHEATER = 300, r.RHEAT = 0.1, r.RMIX = 0.2, r.DTPRINT = 2, r.DTAVE = 3;
        ConsoleCapture capture;
        reporter(0, 0, plotfile);
        TITLE = "Next";
        c.change();
        reporter(1, 0, plotfile);
        std::string console = capture.text();
        plotwriter.out.reset();
        EXPECT_EQ(stageonelines(console), c.want) << c.what;
    }
    fs::remove_all(dir);
}

struct StagePlan {
    std::string title;
    int steps;
};

// Runs the stages through the report with DT = 1, one time unit per step and a report interval
// of dtprint steps, and returns the lines of the plot file.
std::vector<std::string> stageplot(const std::vector<StagePlan>& stages, double dtprint = 0) {
    fs::path dir = fs::temp_directory_path() / ("report_plot_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    setup("Time,Temperature");
    runstate.DTPRINT = dtprint;
    std::string plotfile = (dir / "stages.plt").string();
    WorkingDir working(dir);
    ConsoleCapture capture;
    reporter(0, 0, plotfile);
    int stage = 0;
    for (const auto& plan : stages) {
        TITLE = plan.title;
        runstate.DURATION = plan.steps;
        reporter(++stage, 0, plotfile);
        for (int s = 1; s <= plan.steps; ++s) {
            runstate.TIME += 1;
            runstate.ISTEP = s;
            reporter(stage, s, plotfile);
        }
    }
    reporter(-1, runstate.NSTEPS + 1, plotfile);
    std::ifstream in(dir / "stages.plt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    in.close();
    fs::remove_all(dir);
    return lines;
}

// The lines of the plot file of the stages that hold one of the marks.
std::vector<std::string> plotlines(const std::vector<StagePlan>& stages,
                                   const std::vector<std::string>& marks) {
    std::vector<std::string> lines;
    for (const auto& line : stageplot(stages))
        for (const auto& mark : marks)
            if (line.find(mark) != std::string::npos) {
                lines.push_back(line);
                break;
            }
    return lines;
}

TEST(Report, StageWithoutStepsKeepsItsPlaceInThePlot) {
    // Stage 2 runs no step.
    auto lines = plotlines({{"S1", 2}, {"S2", 0}, {"S3", 3}}, {"ploty1+0.05", " ploty0 "});
    // Titles at the middle of each stage, boundaries after stages 1 and 2 (both at t = 2).
    const std::vector<std::string> want = {
        "line   2.0000E+00 ploty0   2.0000E+00 ploty1",
        "line   2.0000E+00 ploty0   2.0000E+00 ploty1",
        "text   1.0000E+00 ploty1+0.05*(ploty1-ploty0)*1/2 \"S1\"",
        "text   2.0000E+00 ploty1+0.05*(ploty1-ploty0)*1/2 \"S2\"",
        "text   3.5000E+00 ploty1+0.05*(ploty1-ploty0)*1/2 \"S3\"",
    };
    EXPECT_EQ(lines, want);
}

// The table of the plot file: its header once, before the stage line of the first stage that
// runs a step, whose every printed row it holds (the first, those of the interval and the last);
// of the later stages the rows of the interval. A stage without steps before it changes none of
// that. Data rows are given by their time.
TEST(Report, PlotTableBeginsWithTheFirstStageThatRunsAStep) {
    const std::string head = "#       Time Temperature", headu = "#      t [s]       T [K]";
    struct Case {
        const char* what;
        std::vector<StagePlan> stages;
        double dtprint;  // in steps
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"the first stage runs steps; none between and at the end",
         {{"a", 4}, {"b", 0}, {"c", 5}, {"d", 0}},
         2,
         {"", head, headu, "# Stage 1: a", "1", "2", "4", "# Stage 3: c", "6", "8"}},
        {"a stage without steps first",
         {{"a", 0}, {"b", 3}},
         2,
         {"", head, headu, "# Stage 2: b", "1", "2", "3"}},
        {"several first, then fewer steps than the interval",
         {{"a", 0}, {"b", 0}, {"c", 3}},
         5,
         {"", head, headu, "# Stage 3: c", "1", "3"}},
        {"without steps first, between and at the end",
         {{"a", 0}, {"b", 3}, {"c", 0}, {"d", 4}, {"e", 0}},
         2,
         {"", head, headu, "# Stage 2: b", "1", "2", "3", "# Stage 4: d", "5", "7"}},
    };
    for (const auto& c : cases) {
        auto lines = stageplot(c.stages, c.dtprint);
        ASSERT_GT(lines.size(), 2u) << c.what;
        // The lines after the file's two header lines up to the closing commands.
        auto end = std::find(lines.begin(), lines.end(), " ");
        std::vector<std::string> table;
        for (auto line = lines.begin() + 2; line < end; ++line)
            table.push_back(line->starts_with("#") || line->empty() ? *line : words(*line).at(0));
        EXPECT_EQ(table, c.want) << c.what;
    }
}

TEST(Report, StageTitlesSplitAtTheMarkOrWithinTheirShare) {
    // The run lasts 4 time units: each stage of one step has a share of 25 characters.
    const std::string a24(24, 'a'), c25(25, 'c'), g12(12, 'g'), h12(12, 'h');
    auto lines = plotlines({{a24 + " b", 1},        // longer than its share: split at the blank
                            {"e f", 0},             // no share at all: one line
                            {c25 + " d", 1},        // no blank within the share: one line
                            {"Heat@/  up", 1},      // split at the mark
                            {g12 + " " + h12, 1}},  // exactly as long as its share: one line
                           {"ploty1+0.15", "ploty1+0.05"});
    auto text = [](const char* at, const char* level, const std::string& title) {
        return std::string("text   ") + at + " ploty1+" + level + "*(ploty1-ploty0)*1/2 \"" +
               title + "\"";  // one row of panels
    };
    const std::vector<std::string> want = {
        text("5.0000E-01", "0.15", a24),
        text("5.0000E-01", "0.05", "b"),
        text("1.0000E+00", "0.05", "e f"),
        text("1.5000E+00", "0.05", c25 + " d"),
        text("2.5000E+00", "0.15", "Heat"),
        text("2.5000E+00", "0.05", "up"),
        text("3.5000E+00", "0.05", g12 + " " + h12),
    };
    EXPECT_EQ(lines, want);
}

}  // namespace
