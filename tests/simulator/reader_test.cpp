#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "simtest.h"
#include "simulator/reader.h"

using namespace sim;

namespace {

// Starts a run on the parameter file with the given command-line arguments after it.
void startrun(const std::filesystem::path& file, std::vector<std::string> more = {}) {
    resetsimulator();
    cmdargs = {"vapron", file.string()};
    cmdargs.insert(cmdargs.end(), more.begin(), more.end());
}

}  // namespace

// Integers, reals in every form, quoted texts, nulls, repeat counts, subscripts and ranges,
// keys in any case, both comment characters and the slash that ends a line.
TEST(Reader, ValueTypesAndComments) {
    startrun(fixture("types.par"));
    reader(STAGE);
    const auto& rs = runstate;
    EXPECT_EQ(STAGE, 0);
    EXPECT_EQ(rs.N, 4);
    EXPECT_EQ(rs.SEED, -17);  // a new seed restarts the stream
    EXPECT_EQ(rs.NTOTAL, 6.02e23);
    EXPECT_EQ(rs.TEMPINIT, 150);
    EXPECT_EQ(BOX, (Vec3{0.5, 7, 0.25}));
    EXPECT_EQ(MASS, (std::vector<double>{1e-26, 1e-26, 2.5e-26, 2.5e-26}));
    EXPECT_EQ(TITLE, "It's a \"run\" / with a slash");
    EXPECT_EQ(REPORT, "Time, Temperature");
    EXPECT_EQ(rs.TEMPNEW, 0);  // behind the slash
    EXPECT_EQ(rs.DT, 1);
    EXPECT_EQ(rs.DURATION, 0.5);
    EXPECT_EQ(rs.RHEAT, 3);
    EXPECT_EQ(rs.TAUP, -0.25);
    EXPECT_EQ(rs.RMIX, 4);
    EXPECT_EQ(rs.STOREHEAT, -1);
    EXPECT_EQ(rs.PRESSEXT, 1e5);
    EXPECT_EQ(rs.PRESSEXT0, 0);
    EXPECT_EQ(rs.WALLMASS, 2);
    EXPECT_EQ(rs.SCALE, 6.02e23 / 4);
    EXPECT_EQ(X.size(), 4u);
    EXPECT_EQ(V.size(), 4u);
    EXPECT_EQ(FLINE[0], "# Values of every kind, separators, comments and cases");
    EXPECT_EQ(FLINE[12], "DT = 0.25");
    EXPECT_EQ(FLINE[13], "-");

    reader(STAGE);
    EXPECT_EQ(STAGE, 1);
    EXPECT_EQ(TITLE, "First");
    EXPECT_EQ(rs.DT, 0.25);
    EXPECT_EQ(rs.PRESSEXT0, 1e5);  // a stage starts from the target before it
    reader(STAGE);
    EXPECT_EQ(STAGE, -1);
}

// The line that opens the next stage is read again by the next call, and its assignments hold
// only from that stage on; a new SEED there restarts the stream; "end" with blanks and a comment
// stops the reading.
TEST(Reader, StageLinesAndEnd) {
    startrun(fixture("pushback.par"));
    const auto& rs = runstate;
    struct Expect {
        int stage;
        const char* title;
        double dt, duration, pressext, pressext0;
        int seed;
    };
    const Expect calls[] = {
        {0, "", 1, 10, 100, 0, 0},
        {1, "one", 2, 10, 100, 100, 0},
        {2, "two", 3, 5, 200, 100, -9},
        {-1, "two", 3, 5, 200, 200, -9},
    };
    for (const auto& c : calls) {
        reader(STAGE);
        EXPECT_EQ(STAGE, c.stage);
        EXPECT_EQ(TITLE, c.title) << c.stage;
        EXPECT_EQ(rs.DT, c.dt) << c.stage;
        EXPECT_EQ(rs.DURATION, c.duration) << c.stage;
        EXPECT_EQ(rs.PRESSEXT, c.pressext) << c.stage;
        EXPECT_EQ(rs.SEED, c.seed) << c.stage;
        if (c.stage >= 0) {
            EXPECT_EQ(rs.PRESSEXT0, c.pressext0) << c.stage;
        }
    }
}

// A line holds up to 500 characters: a number that ends at the 500th keeps all its digits, and
// blanks after the 500th are passed over.
TEST(Reader, LongLinesUpToTheirLimit) {
    ScratchDir dir;
    std::string line = "TEMPINIT = " + std::string(483, ' ') + "123456";
    ASSERT_EQ(line.size(), std::size_t(textlen));
    writefile(dir.path / "long.par", "N = 1, MASS = 1e-26, NTOTAL = 1, BOX = 3*1\n" + line +
                                         std::string(1000, ' ') + "\nSTAGE = 'a'\n");
    startrun(dir.path / "long.par");
    reader(STAGE);
    EXPECT_EQ(runstate.TEMPINIT, 123456);
    EXPECT_EQ(FLINE[1], line);
}

// A file with CRLF line ends reads like any other, and its listing lines carry no CR.
TEST(Reader, CrlfLineEnds) {
    ScratchDir dir;
    writefile(dir.path / "dos.par",
              "N = 2\r\nMASS = 1e-26, NTOTAL = 2, BOX = 3*1\r\nTEMPINIT = 300 \r\nSTAGE = 'a'\r\n");
    startrun(dir.path / "dos.par");
    reader(STAGE);
    EXPECT_EQ(runstate.N, 2);
    EXPECT_EQ(runstate.TEMPINIT, 300);
    EXPECT_EQ(FLINE[0], "N = 2");
    EXPECT_EQ(FLINE[2], "TEMPINIT = 300 ");
    reader(STAGE);
    EXPECT_EQ(TITLE, "a");
}

// The plot file named on the command line, or the parameter file's name with ".grf" in place
// of the extension after the last "/".
TEST(Reader, PlotFileName) {
    struct Case {
        const char* infile;
        const char* plotfile;
    };
    const Case cases[] = {
        {"run.par", "run.grf"},   {"run", "run.grf"},           {"a.b.c", "a.b.grf"},
        {"../run", "../run.grf"}, {"v1.2/run", "v1.2/run.grf"}, {"./x.par", "./x.grf"},
    };
    for (const auto& c : cases) EXPECT_EQ(defaultplotfile(c.infile), c.plotfile) << c.infile;

    startrun(fixture("tiny.par"), {"out/other.grf", "ignored"});
    reader(STAGE);
    EXPECT_EQ(PLOTFILE, "out/other.grf");
    EXPECT_EQ(INFILE, fixture("tiny.par").string());
}

namespace {

// Reads the run lines of a file whose one line between fixed run lines and a stage is `line`.
void readrunline(const ScratchDir& dir, const std::string& line) {
    writefile(dir.path / "one.par",
              "N = 1, NTOTAL = 1\nMASS = 1e-26, DT = 99, BOX = 3*99\n" + line + "\nSTAGE = 'a'\n");
    startrun(dir.path / "one.par");
    reader(STAGE);
}

}  // namespace

// Forms that hold: real forms, trailing commas, the slash, null values, repeat counts without
// a value and open ranges.
TEST(Reader, ValueForms) {
    struct Case {
        const char* line;
        int element;
        double value;
    };  // element -1: DT, else BOX
    const Case cases[] = {
        {"DT = 1.e5", -1, 1e5},
        {"DT = -.5D+2", -1, -50},
        {"Dt=7,", -1, 7},
        {"DT = 3 / DT = 4", -1, 3},
        {"DT = ,", -1, 99},
        {"BOX = 2*, 5", 2, 5},
        {"BOX = 2*, 5", 0, 99},
        {"BOX(2:) = 1 2", 2, 2},
        {"BOX(:2) = 1", 0, 1},
        {"BOX( 2 ) = 4", 1, 4},
        {"DT=1E-3,DURATION=2", -1, 1e-3},
    };
    ScratchDir dir;
    for (const auto& c : cases) {
        readrunline(dir, c.line);
        EXPECT_EQ(c.element < 0 ? runstate.DT : BOX[c.element], c.value) << c.line;
    }
}

// Lines that cannot be applied end the program with the line in the message.
TEST(ReaderDeathTest, LinesThatFail) {
    const char* lines[] = {
        "N = 5 6",     "BOX = 1, 2, 3, 4", "TITLE = unquoted", "TITLE = 'abc'x",
        "N(1) = 5",    "MASS(0) = 1",      "BOX(3:2) = 1",     "DT = 1.5.2",
        "DT = 1e",     "DT = --1",         "N = 2147483648",   "N 5",
        "&params N=5", "STAGE = 'a",       "DT = 0*1",         "DT = 'text'",
        "TITLE = 5",   "DT = 1e999",       "BOX (3) = 1",      "N = 5.",
    };
    ScratchDir dir;
    for (const char* line : lines) {
        EXPECT_EXIT(
            (dup2(2, 1), readrunline(dir, line)), ::testing::ExitedWithCode(1),
            literalpattern("*** FATAL ERROR: Error reading line \"" + std::string(line) + "\"."))
            << line;
    }
}

// A line that goes on past its 500th character with more than blanks, or with blanks past its
// millionth, ends the program with the number of the line, whatever it holds, also in a later
// stage: it is never cut silently, and its rest is never stored.
TEST(ReaderDeathTest, LinesTooLong) {
    const std::string far(textlen, ' ');
    struct Case {
        std::string text;
        int line;
    };
    const Case cases[] = {
        {"N = 1, NTOTAL = 1\nTEMPINIT = " + far + "5\n", 2},
        {"# " + std::string(20'000'000, 'c') + "\nN = 1\n", 1},
        {"N = 1\nTITLE = '" + std::string(2 * textlen, 't') + "'\n", 2},
        {"N = 1\nTITLE = 'a'" + std::string(1'000'000, ' ') + "\n", 2},
        {"N = 1, NTOTAL = 1\nMASS = 1e-26, DT = 1, BOX = 3*99\nSTAGE = 'a'\nDURATION = 1\n"
         "STAGE = 'b'\nDT = 1 " +
             far + "! far out\n",
         6},
    };
    ScratchDir dir;
    for (const auto& c : cases) {
        writefile(dir.path / "long.par", c.text + "STAGE = 'z'\n");
        auto readall = [&] {
            dup2(2, 1);
            startrun(dir.path / "long.par");
            for (int n = 0; n < 4; ++n) reader(STAGE);
        };
        EXPECT_EXIT(readall(), ::testing::ExitedWithCode(1),
                    "\\*\\*\\* FATAL ERROR: Line " + std::to_string(c.line) +
                        " of input file .*long\\.par is longer than 500 characters\\.")
            << c.line;
    }
}
