#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "simtest.h"
#include "simulator/memory.h"
#include "simulator/plotwriter.h"
#include "simulator/reader.h"
#include "simulator/reporter.h"
#include "simulator/simmain.h"
#include "tests/sanitizer.h"

using namespace sim;

// Each failure ends the program with its one fatal line and exit status 1.
TEST(Program, FatalMessages) {
    struct Case {
        const char* fixture;  // copied into the run's directory under `name`, if given
        const char* name;
        const char* args;
        const char* message;
    };
    const Case cases[] = {
        {nullptr, nullptr, "", "Usage: vapron <parameterfile> [<plotfile>]"},
        {nullptr, nullptr, "nothere.par", "Cannot open input file nothere.par."},
        {nullptr, nullptr, "stubbin", "Error reading input file."},
        {"badkey.par", "in.par", "in.par", "Error reading line \"FOO = 1\"."},
        {"badint.par", "in.par", "in.par", "Error reading line \"N = 1.5\"."},
        {"unclosed.par", "in.par", "in.par", "Error reading line \"TITLE = 'a\"."},
        {"endword.par", "in.par", "in.par", "Error reading line \"End now\"."},
        {"boxrange.par", "in.par", "in.par", "Error reading line \"BOX(4) = 1\"."},
        {"nchanged.par", "in.par", "in.par",
         "Error in line \"N = 5\": Number of simulated particles must not be changed."},
        {"npushed.par", "in.par", "in.par",
         "Error in line \"STAGE = \"b\", N = 5\": Number of simulated particles must not be "
         "changed."},
        {"nzero.par", "in.par", "in.par",
         "Error in line \"N = 0, MASS = 1e-26\": Number of simulated particles must be at least "
         "1."},
        {"nomass.par", "in.par", "in.par",
         "Error in line \"N = 3, MASS = 1e-26\": Mass of the first particle must be above 0; MASS "
         "must follow the line that sets N."},
        {"nostage.par", "in.par", "in.par", "No STAGE item in input file in.par."},
        // A stage on the first line leaves the run without its own lines: nothing set N.
        {"stagefirst.par", "in.par", "in.par", "Number of simulated particles must be at least 1."},
        {"toofar.par", "in.par", "in.par", "Particle moved too far out of box."},
        {"nontotal.par", "in.par", "in.par", "Number of real particles NTOTAL must be above 0."},
        {"flatbox.par", "in.par", "in.par", "Box edge BOX(2) must be above 0."},
        {"flatstage.par", "in.par", "in.par",
         "Error in line \"STAGE = 'b', BOX(3) = 0\": Box edge BOX(3) must be above 0."},
        {"hugebox.par", "in.par", "in.par", "Quantity Volume is not a finite number."},
        // A plot file that would be the parameter file says so, as the end commands' files do.
        {"tiny.par", "s.par", "s.par s.par", "Parameter file s.par would be overwritten by s.par."},
        {"tiny.par", "run.grf", "run.grf",
         "Parameter file run.grf would be overwritten by run.grf."},
        {"tiny.par", "run.par", "run.par ./run.par",
         "Parameter file run.par would be overwritten by ./run.par."},
        {"tiny.par", "run.par", "run.par 'run.par  '",
         "Parameter file run.par would be overwritten by run.par."},
        {"self.par", "self.par", "self.par",
         "Parameter file self.par would be overwritten by self.par."},
        // The end commands would write run.ps and run.pdf over a parameter file of that name.
        {"tiny.par", "run.ps", "run.ps", "Parameter file run.ps would be overwritten by run.ps."},
        {"tiny.par", "run.pdf", "run.pdf",
         "Parameter file run.pdf would be overwritten by run.pdf."},
        // ps2pdf writes its PDF into the working directory, whatever the directory of the plot.
        {"tiny.par", "in.pdf", "in.pdf ./in.grf",
         "Parameter file in.pdf would be overwritten by in.pdf."},
        {"tiny.par", "in.pdf", "in.pdf /tmp/in.grf",
         "Parameter file in.pdf would be overwritten by in.pdf."},
        // The guard sees the name a "*" gives, from the command line or the parameter file: a
        // number whose PostScript file or PDF file is there (the parameter file) is passed over.
        {"tiny.par", "1.ps", "1.ps '*.pdf'", "Plot file 2.pdf would be overwritten by 2.pdf."},
        {"tiny.par", "1.pdf", "1.pdf '*.ps'", "Plot file 2.ps would be overwritten by 2.ps."},
        {"tiny.par", "run1.ps", "run1.ps 'run*.pdf'",
         "Plot file run2.pdf would be overwritten by run2.pdf."},
        {"starplot.par", "1.ps", "1.ps", "Plot file 2.pdf would be overwritten by 2.pdf."},
        // The commands run at the end must not write over the plot file either.
        {"tiny.par", "in.par", "in.par out.ps", "Plot file out.ps would be overwritten by out.ps."},
        {"tiny.par", "in.par", "in.par out.pdf",
         "Plot file out.pdf would be overwritten by out.pdf."},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        std::string before;
        if (c.fixture) {
            std::filesystem::copy_file(fixture(c.fixture), dir.path / c.name);
            before = readfile(dir.path / c.name);
        }
        auto run = runvapron(dir.path, c.args);
        EXPECT_EQ(run.status, 1) << c.args << "\n" << run.out;
        EXPECT_EQ(lastline(run.out), std::string("*** FATAL ERROR: ") + c.message) << run.out;
        if (c.fixture) {
            EXPECT_EQ(readfile(dir.path / c.name), before) << c.name;
        }
    }
}

// The files in a directory, each with its content ("<dir>" for a directory, "<fifo>" for a
// FIFO), the stand-in programs of runvapron aside.
std::map<std::string, std::string> dircontents(const std::filesystem::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        auto name = std::filesystem::relative(entry.path(), dir).string();
        if (name.starts_with("stubbin")) continue;
        files[name] = entry.is_symlink()
                          ? "<link to " + std::filesystem::read_symlink(entry.path()).string() + ">"
                      : entry.is_directory() ? "<dir>"
                      : entry.is_fifo()      ? "<fifo>"
                                             : readfile(entry.path());
    }
    return files;
}

// True when the text holds a control character: a code below 32 but the tab and the line end,
// or 127.
bool holdscontrol(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        auto code = static_cast<unsigned char>(c);
        return (code < 32 && c != '\t' && c != '\n') || code == 127;
    });
}

// The console shows each control character of a text it repeats, a title or a line of the
// parameter file, as "\" and three octal digits; the plot file keeps the titles as they are.
TEST(Program, ConsoleShowsControlCharactersInOctal) {
    ScratchDir dir;
    std::string text = readfile(fixture("tiny.par"));
    text.replace(text.find("'Tiny run'"), 10, "' Tiny \x1b[1mrun\x07'");
    text.replace(text.find("'Flight'"), 8, "'Fl\x1bight\x7f'");
    writefile(dir.path / "tiny.par", text);
    auto run = runvapron(dir.path, "tiny.par");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_FALSE(holdscontrol(run.out)) << run.out;
    EXPECT_NE(run.out.find("\nVAPRON 1.2: Ideal gas simulator Tiny \\033[1mrun\\007\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("\nStage 1: Fl\\033ight\\177\n"), std::string::npos) << run.out;
    std::string plot = readfile(dir.path / "tiny.grf");
    EXPECT_TRUE(plot.starts_with("# Plot file for ideal gas simulation\n#  Tiny \x1b[1mrun\x07\n"))
        << plot.substr(0, 80);
    EXPECT_NE(plot.find("\n# Stage 1: Fl\x1bight\x7f\n"), std::string::npos);
    EXPECT_NE(plot.find(" \" Tiny \x1b[1mrun\x07\"\n"), std::string::npos);
}

// A fatal message shows each control character of the line or the file name it quotes in
// octal, and stays one line.
TEST(Program, FatalMessagesShowControlCharactersInOctal) {
    struct Case {
        std::string par;   // written as p.par when not empty
        const char* args;  // through the shell: printf writes the control characters
        const char* message;
    };
    const std::string tiny = readfile(fixture("tiny.par"));
    const Case cases[] = {
        {"N = 3\nFOO\x1b = 1\n", "p.par", "Error reading line \"FOO\\033 = 1\"."},
        {"N = 0, TITLE = 'a\x07' ! \x1b\n", "p.par",
         "Error in line \"N = 0, TITLE = 'a\\007'\": Number of simulated particles must be at "
         "least 1."},
        {"", "\"$(printf 'no\\nsuch.par')\"", "Cannot open input file no\\012such.par."},
        {tiny, "p.par \"$(printf 'no\\177dir/x.grf')\"",
         "Cannot open plotfile \"no\\177dir/x.grf\"."},
        {tiny, "p.par \"$(printf 'p\\033.ps')\"",
         "Plot file p\\033.ps would be overwritten by p\\033.ps."},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        if (!c.par.empty()) writefile(dir.path / "p.par", c.par);
        auto run = runvapron(dir.path, c.args);
        EXPECT_EQ(run.status, 1) << c.args << "\n" << run.out;
        EXPECT_EQ(lastline(run.out), std::string("*** FATAL ERROR: ") + c.message) << run.out;
        EXPECT_FALSE(holdscontrol(run.out)) << run.out;
    }
}

// plotix refuses a plot-file name with a control character (the tab too); vapron refuses it
// before the run, naming the character in octal: nothing is simulated or written. A DEL, which
// plotix takes, makes no such name.
TEST(Program, PlotNamesThatPlotixRefusesEndTheRunFirst) {
    struct Case {
        const char* name;  // through the shell's printf
        const char* code;
    };
    const Case cases[] = {
        {"e\\033.grf", "\\033"},    {"a\\tb.grf", "\\011"},    {"x\\n.grf", "\\012"},
        {"run*\\001.grf", "\\001"}, {"results\\033", "\\033"},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        std::filesystem::copy_file(fixture("tiny.par"), dir.path / "tiny.par");
        auto before = dircontents(dir.path);
        auto run = runvapron(dir.path, std::string("tiny.par \"$(printf '") + c.name + "')\"");
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_EQ(run.out,
                  std::string("*** FATAL ERROR: plotix not run: the plot file's name holds the "
                              "control character ") +
                      c.code + ".\n")
            << c.name;
        EXPECT_EQ(dircontents(dir.path), before) << c.name;
    }
    ScratchDir dir;
    std::filesystem::copy_file(fixture("tiny.par"), dir.path / "tiny.par");
    auto run = runvapron(dir.path, "tiny.par \"$(printf 'd\\177.grf')\"");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(std::filesystem::exists(dir.path / "d\x7f.grf"));
}

// The run replaces only its own files: an existing plot file whose first line is not the one
// vapron writes, and an existing PDF file of the figure (in the working directory) that does not
// begin with "%PDF", are refused before the run, a directory too; nothing is written, whatever
// is at the name stays.
TEST(Program, ReplacesOnlyItsOwnFiles) {
    struct Case {
        const char* file;
        const char* content;  // nullptr: a directory
        const char* args;
        const char* message;
    };
    const char* notplot = "Plot file q.grf exists and is not a plot file of vapron.";
    const char* notpdf = "PDF file q.pdf exists and is not a PDF file.";
    const Case cases[] = {
        {"q.grf", "# my own plot\n1 2\nline\n", "q.par", notplot},
        {"q.grf", "# Plot file for ideal gas simulation, mine\n", "q.par", notplot},
        {"q.grf", nullptr, "q.par", notplot},
        {"sub/q.grf", "1 2\n", "q.par sub/q.grf",
         "Plot file sub/q.grf exists and is not a plot file of vapron."},
        {"q.pdf", "precious\n", "q.par", notpdf},
        {"q.pdf", nullptr, "q.par", notpdf},
        {"q.pdf", "%PDX-1.4", "q.par sub/q.grf", notpdf},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        std::filesystem::copy_file(fixture("tiny.par"), dir.path / "q.par");
        std::filesystem::create_directory(dir.path / "sub");
        if (c.content)
            writefile(dir.path / c.file, c.content);
        else
            std::filesystem::create_directory(dir.path / c.file);
        auto before = dircontents(dir.path);
        auto run = runvapron(dir.path, c.args);
        EXPECT_EQ(run.status, 1) << c.file << " " << c.args;
        EXPECT_EQ(run.out, std::string("*** FATAL ERROR: ") + c.message + "\n") << c.file;
        EXPECT_EQ(dircontents(dir.path), before) << c.file << " " << c.args;
    }
}

// A rerun replaces the files of the run before: its plot file, also when the run stopped early
// (after its first line, or before it: an empty file), and a PDF file, an empty one too.
TEST(Program, RerunReplacesItsOwnFiles) {
    ScratchDir dir;
    std::filesystem::copy_file(fixture("tiny.par"), dir.path / "q.par");
    auto first = runvapron(dir.path, "q.par");
    ASSERT_EQ(first.status, 0) << first.out;
    const std::string plot = readfile(dir.path / "q.grf");
    const std::string pdf = "%PDF-1.4 an earlier figure\n";
    const std::pair<std::string, std::string> lefts[] = {
        {"# Plot file for ideal gas simulation\n# Tiny run\n", pdf},
        {plot, pdf},
        {"", pdf},
        {plot, ""},
    };
    for (const auto& [grf, left] : lefts) {
        writefile(dir.path / "q.grf", grf);
        writefile(dir.path / "q.pdf", left);
        auto again = runvapron(dir.path, "q.par");
        EXPECT_EQ(again.status, 0) << again.out;
        EXPECT_EQ(again.out, first.out);
        EXPECT_EQ(readfile(dir.path / "q.grf"), plot);
    }
}

// The message that refuses a parameter file that is not a regular file (a FIFO, a pipe).
std::string notregular(const std::string& name) {
    return "Input file " + name + " is not a regular file: give a file, not a pipe.";
}

// A run of 20 particles, 5 steps, whose plot file has 53 lines.
const std::string keeprun =
    "N = 20, NTOTAL = 20\nMASS = 6.6e-26\nBOX = 3*1e-6\nTEMPINIT = 300, SEED = 3\n"
    "DT = 1e-10, DTPRINT = 1e-9, DTAVE = 0\nREPORT = 'Time,Temperature'\nSTAGE = 'a'\n"
    "DURATION = 5e-10\n";

// The figure files of the run before, q.grf (written by keeprun) beside q.ps and q.pdf, in a
// fresh directory; q.par holds keeprun.
void makeearlierrun(const std::filesystem::path& dir) {
    writefile(dir / "q.par", keeprun);
    auto first = runvapron(dir, "q.par");
    ASSERT_EQ(first.status, 0) << first.out;
    writefile(dir / "q.ps", "%!PS-Adobe-3.0 EPSF-3.0\n% the figure before\n");
    writefile(dir / "q.pdf", "%PDF-1.4 the figure before\n");
}

// The parameter text with its first occurrence of from replaced by to.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

// A directory under stubbin/ that holds a stand-in of the one program named and nothing else.
std::string onlystandin(const std::string& name) {
    return "mkdir -p stubbin/only && printf '#!/bin/sh\\n' > stubbin/only/" + name +
           " && chmod +x stubbin/only/" + name;
}

// A run that ends on its parameter file (on any line, in any stage, on a value out of its range,
// on REPORT, on a stage of more steps than a stage counts, on a run larger than its memory, on a
// parameter file that is not a regular file), on a plot-file name that plotix would not take, on a
// file of its figure that another run holds (the plot file, or the PostScript or PDF file of
// another plot file), on an end command that is not there or on a PostScript or PDF file that the
// end commands could not write ends before it writes anything or simulates a step: its fatal
// message is all it prints, and the files of the run before, q.grf, q.ps and q.pdf, stay as they
// were. (The runs that would go through are another run than the one before, so that a plot file
// written anew would differ.) A row whose run the machine could hold in its memory is left out.
TEST(Program, FailedRunsKeepTheFilesOfTheRunBefore) {
    struct Case {
        std::string par;     // replaces q.par
        std::string args{};  // after "q.par"
        std::string message;
        std::string held{};   // the file that the test holds as a run does
        std::string setup{};  // shell commands run in the directory before the run
        std::string path{};   // PATH, a directory of the run's directory; blank: the stand-ins
        bool alone = false;   // vapron runs from a directory of its own, no plotix beside it
        double needs = 0;     // bytes of memory the run needs; the message ends with a limit
        bool waits = false;   // the run could wait for ever: timeout ends it, failing the test
    };
    const std::string stage2 = "STAGE = 'b'\nDURATION = 5e-10\n";
    std::string manystages = keeprun;
    for (int s = 2; s <= 101; ++s) manystages += "STAGE = 'S" + std::to_string(s) + "'\n";
    const std::string noreport =
        keeprun.substr(0, keeprun.find("REPORT")) + keeprun.substr(keeprun.find("STAGE"));
    const std::string longname = std::string(197, 'n') + ".grf";
    const std::string other = keeprun + "SEED = 4\n";  // a run that would go through
    const std::string notps = "PostScript file q.ps exists and is not a PostScript file.";
    const std::string changed =
        "Quantities reported must not be changed after the first stage that runs a step.";
    const std::string fourteen =
        "'Time,Temperature,Energy,Pressure,Volume,dHeat,Heat,dWork,Work,dEntropy,Entropy,"
        "Ideality,vwall,MaxDisp,%Coll'";  // fourteen averages
    const std::string widewindow =
        replaced(replaced(keeprun, "'Time,Temperature'", fourteen), "DURATION = 5e-10",
                 "DT = 1e-10, DTAVE = 0.19, DURATION = 0.2");
    const Case cases[] = {
        {keeprun + "XYZ = 3\n", "", "Error reading line \"XYZ = 3\"."},
        {keeprun + "REPORT = 'Time,Tempx'\n", "",
         "Error in line \"REPORT = 'Time,Tempx'\": Unknown quantity for reporting: Tempx"},
        {noreport, "", "Time must be first column reported."},
        {keeprun + stage2 + "XYZ = 3\n", "", "Error reading line \"XYZ = 3\"."},
        {keeprun + stage2 + "REPORT = 'Step,Time'\n", "",
         "Error in line \"REPORT = 'Step,Time'\": Time must be first column reported."},
        {keeprun + stage2 + "N = 5\n", "",
         "Error in line \"N = 5\": Number of simulated particles must not be changed."},
        {manystages, "", "Error in line \"STAGE = 'S101'\": Too many stages (maximum 100)."},
        {keeprun + "DURATION = 0\n", "", "plotix not run: no stage ran a time step."},
        // Nor any of several: no step (DT = 0), less than half a step.
        {keeprun + "DURATION = 0\nSTAGE = 'b', DT = 0, DURATION = 5e-10\n"
                   "STAGE = 'c', DT = 1e-10, DURATION = 4e-11\n",
         "", "plotix not run: no stage ran a time step."},
        {keeprun, " results",
         "plotix not run: no \".\" after the last \"/\" of the plot file's name."},
        {"PLOTFILE = 'results'\n" + keeprun, "",
         "plotix not run: no \".\" after the last \"/\" of the plot file's name."},
        {keeprun, " " + longname,
         "plotix not run: the plot file's name is longer than 200 characters."},
        {other, " -" + std::string(194, 'n') + ".grf",
         "plotix not run: the plot file's name with the \"./\" put before its leading \"-\" is "
         "longer than 200 characters."},
        {other, "", plotheldby("q.grf", "q*.grf"), "q.grf"},
        {other, " ./q.grf", plotheldby("./q.grf", "./q*.grf"), "q.grf"},
        // Another plot file of the same PostScript file, or of the same PDF file, which ps2pdf
        // writes into the working directory.
        {other, " q.dat", psheldby("q.ps", "q*.dat"), "q.ps"},
        {other, " sub/q.grf", pdfheldby("q.pdf", "sub/q*.grf"), "q.pdf", "mkdir sub"},
        // Values out of their ranges, before the first stage or in a stage.
        {replaced(keeprun, "TEMPINIT = 300", "TEMPINIT = -1"), "",
         "Error in line \"TEMPINIT = -1, SEED = 3\": Initial temperature TEMPINIT must be 0 or "
         "more."},
        {keeprun + stage2 + "DURATION = -1\n", "",
         "Error in line \"DURATION = -1\": Duration DURATION must be 0 or more."},
        {keeprun + "STAGE = 'b', DTPRINT = -1e-9\n", "",
         "Error in line \"STAGE = 'b', DTPRINT = -1e-9\": Reporting time interval DTPRINT must "
         "be 0 or more."},
        {replaced(keeprun, "DTAVE = 0", "DTAVE = -1"), "",
         "Error in line \"DT = 1e-10, DTPRINT = 1e-9, DTAVE = -1\": Averaging time DTAVE must be "
         "0 or more."},
        // A FIFO in the parameter file's place, whether a program writes it or not, is refused
        // at once, not waited on. (The writer is bounded: the run does not open the FIFO that
        // it refuses. It makes no file: started late, after the test has removed the FIFO, it
        // would make q.par while the directory is removed.)
        {.par = other,
         .message = notregular("q.par"),
         .setup = "mv q.par r.par && mkfifo q.par && { timeout 20 dd if=r.par of=q.par "
                  "conv=nocreat,notrunc >/dev/null 2>&1 & }",
         .waits = true},
        {.par = other,
         .message = notregular("q.par"),
         .setup = "mv q.par r.par && mkfifo q.par",
         .waits = true},
        // The end commands: not there, or facing files that they could not write.
        {.par = other,
         .message = "Cannot find plotix in a directory of PATH or beside vapron.",
         .setup = onlystandin("ps2pdf"),
         .path = "stubbin/only",
         .alone = true},
        {.par = other,
         .message = "Cannot find ps2pdf in a directory of PATH.",
         .setup = onlystandin("plotix"),
         .path = "stubbin/only"},
        {.par = other, .message = notps, .setup = "rm q.ps && mkfifo q.ps"},
        {.par = other, .message = notps, .setup = "rm q.ps && mkdir q.ps"},
        {.par = other, .message = notps, .setup = "echo notes > q.ps"},
        {.par = other,
         .message = "PostScript file q.ps cannot be written.",
         .setup = "rm q.ps && ln -s nodir/q.ps q.ps"},
        {.par = other,
         .message = "PDF file q.pdf cannot be written.",
         .setup = "rm q.pdf && ln -s nodir/q.pdf q.pdf"},
        // ps2pdf would write the PDF file over the PostScript file it reads.
        {.par = other,
         .message = "PostScript file q.ps would be overwritten by q.pdf.",
         .setup = "rm q.pdf && ln -s q.ps q.pdf"},
        // A device in the place of a file of the figure, also through a link, is no file to
        // replace: plotix would read or write it for ever, or the figure would go nowhere.
        {.par = other,
         .message = "Plot file q.grf is a device, not a regular file.",
         .setup = "rm q.grf && ln -s /dev/zero q.grf",
         .waits = true},
        {.par = other,
         .message = "Plot file q.grf is a device, not a regular file.",
         .setup = "rm q.grf && ln -s /dev/null q.grf",
         .waits = true},
        {.par = other,
         .message = "PostScript file q.ps is a device, not a regular file.",
         .setup = "rm q.ps && ln -s /dev/null q.ps",
         .waits = true},
        {.par = other,
         .message = "PDF file q.pdf is a device, not a regular file.",
         .setup = "rm q.pdf && ln -s /dev/null q.pdf",
         .waits = true},
        {.par = other,
         .message = "PDF file q.pdf is a device, not a regular file.",
         .setup = "rm q.pdf && ln -s /dev/zero q.pdf",
         .waits = true},
        // A "*" name whose plot file cannot be made is refused for that, at the first number
        // whose files are all free: another's file of a number is passed over, not judged.
        {.par = other,
         .args = " 'nodir/r*.grf'",
         .message = "Cannot open plotfile \"nodir/r1.grf\"."},
        {.par = other,
         .args = " 'nodir/r*.grf'",
         .message = "Cannot open plotfile \"nodir/r2.grf\".",
         .setup = "echo thesis > r1.pdf"},
        // The plot file holds one table.
        {keeprun + "STAGE = 'Two'\nREPORT = 'Time,Temperature,Pressure'\n", "",
         "Error in line \"REPORT = 'Time,Temperature,Pressure'\": " + changed},
        {keeprun + "STAGE = 'Two'\nREPORT = 'Time,Temperature,,Pressure'\n", "",
         "Error in line \"REPORT = 'Time,Temperature,,Pressure'\": " + changed},
        {keeprun + "STAGE = 'Two', DURATION = 0\nREPORT = 'Time'\n", "",
         "Error in line \"REPORT = 'Time'\": " + changed},
        // The steps of a stage, and the memory of a run.
        {keeprun + "STAGE = 'Two'\nDT = 1e-10, DURATION = 1\n", "",
         "Stage 2 \"Two\" would need 10000000000 time steps; a stage can count at most "
         "2147483646."},
        {keeprun + "STAGE = 'Two'\nDT = 1e-9, DURATION = 3\n", "",
         "Stage 2 \"Two\" would need 3000000000 time steps; a stage can count at most "
         "2147483646."},
        {.par = replaced(keeprun, "N = 20", "N = 2147483647"),
         .message = "Error in line \"N = 2147483647, NTOTAL = 20\": 2147483647 particles would "
                    "need 120.26 GB of memory; this run can have ",
         .needs = 120.26e9},
        {.par = widewindow,
         .message = "Stage 1 \"a\" would need 212.8 GB of memory for its particles and its "
                    "averages over 1900000000 steps; this run can have ",
         .needs = 212.8e9},
    };
    const double limit = memorylimit();
    for (const auto& c : cases) {
        if (c.needs > 0 && c.needs <= limit) {
            std::printf("left out (the machine holds the run): %s\n", c.message.c_str());
            continue;
        }
        ScratchDir dir;
        makeearlierrun(dir.path);
        writefile(dir.path / "q.par", c.par);
        RunSetup setup;
        if (!c.path.empty()) setup.path = (dir.path / c.path).string();
        if (c.alone) {
            std::filesystem::create_directories(dir.path / "stubbin" / "alone");
            setup.program = (dir.path / "stubbin" / "alone" / "vapron").string();
            std::filesystem::copy_file(std::string(TEST_BIN_DIR) + "/vapron", setup.program);
        }
        if (!c.setup.empty()) {
            ASSERT_EQ(std::system(("cd '" + dir.path.string() + "' && " + c.setup).c_str()), 0);
        }
        auto before = dircontents(dir.path);
        FileHold held;
        if (!c.held.empty()) {
            held.fd = ::open((dir.path / c.held).c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_EQ(::flock(held.fd, LOCK_EX | LOCK_NB), 0);
        }
        std::string args = "q.par" + c.args;
        if (c.waits) {
            args = "10 '" + std::string(TEST_BIN_DIR) + "/vapron' " + args;
            setup.program = "timeout";
        }
        auto run = runvapron(dir.path, args, setup);
        EXPECT_EQ(run.status, 1) << c.message;
        // The memory the run can have, read by the run itself, ends its message.
        if (c.needs > 0) {
            const std::string head = "*** FATAL ERROR: " + c.message;
            EXPECT_TRUE(run.out.starts_with(head) && run.out.ends_with(" GB.\n") &&
                        run.out.find('\n') == run.out.size() - 1)
                << run.out;
        } else {
            EXPECT_EQ(run.out, "*** FATAL ERROR: " + c.message + "\n");
        }
        EXPECT_EQ(dircontents(dir.path), before) << c.message;
    }
}

#if !defined(ADDRESS_SANITIZER)
// Under a limit of the address space (ulimit -v) a run whose particles, or whose averages with
// them, need more memory than the limit ends at once, before it takes the memory or replaces a
// file, and says what it would need and what it can have.
TEST(Program, RunsLargerThanTheirMemoryLimitEndFirst) {
    const double limit = std::min(memorylimit(), 2048000000.0);
    const std::string can = " this run can have " + memorytext(limit) + ".";
    const std::pair<std::string, std::string> cases[] = {
        {replaced(keeprun, "N = 20", "N = 100000000"),
         "Error in line \"N = 100000000, NTOTAL = 20\": 100000000 particles would need 5.6 GB of "
         "memory;" +
             can},
        {replaced(replaced(keeprun, "'Time,Temperature'", "'Time,Temperature,Pressure'"),
                  "DURATION = 5e-10", "DT = 1e-9, DTAVE = 1, DURATION = 2"),
         "Stage 1 \"a\" would need 16 GB of memory for its particles and its averages over "
         "1000000000 steps;" +
             can},
    };
    for (const auto& [par, message] : cases) {
        ScratchDir dir;
        makeearlierrun(dir.path);
        writefile(dir.path / "q.par", par);
        auto before = dircontents(dir.path);
        RunSetup setup;
        setup.before = "ulimit -v 2000000 && ";
        auto run = runvapron(dir.path, "q.par", setup);
        EXPECT_EQ(run.status, 1) << message;
        EXPECT_EQ(run.out, "*** FATAL ERROR: " + message + "\n");
        EXPECT_EQ(dircontents(dir.path), before) << message;
    }
}
#endif

// A path as mountinfo writes it: a blank, tab, line end or backslash as "\" and three octal
// digits.
std::string mountinfopath(const std::string& path) {
    std::string text;
    for (char c : path) {
        if (std::string_view(" \t\n\\").find(c) == std::string_view::npos) {
            text += c;
            continue;
        }
        char code[8];
        std::snprintf(code, sizeof code, "\\%03o", static_cast<unsigned char>(c));
        text += code;
    }
    return text;
}

// The memory check compares a run with what the machine has available now and its free swap, as
// the machine's account gives them (here one of the test's own, of a machine of 100 GB), and with
// the memory limits of the run's control group and of every group that encloses it, as the
// process's account of its groups gives them (the test's own too: the groups' files lie in its
// directory, "@" in the mounts). A run that needs more ends with what it would need and what it
// can have, before it takes the memory or writes anything. Without MemAvailable (an old kernel)
// the free memory counts; "max", and the largest number of the older hierarchy, are no limit.
TEST(ProgramDeathTest, RunsLargerThanTheMemoryAvailableEndFirst) {
    const std::string machine = "MemTotal:       97656250 kB\nMemFree:         1000000 kB\n";
    const std::string available = "MemAvailable:    1953125 kB\n";  // 2 GB
    const std::string noswap = "SwapTotal:      48828125 kB\nSwapFree:              0 kB\n";
    const std::string swap = "SwapTotal:      48828125 kB\nSwapFree:         488281 kB\n";
    const std::string twogb = machine + available + noswap;
    const std::string many = replaced(keeprun, "N = 20", "N = 100000000");
    const std::string particles =
        "Error in line \"N = 100000000, NTOTAL = 20\": 100000000 particles would need 5.6 GB of "
        "memory; this run can have ";
    const std::string averages =
        "Stage 1 \"a\" would need 16 GB of memory for its particles and its averages over "
        "1000000000 steps; this run can have ";
    // The older hierarchies, the memory controller's among them, beside the unified one, which
    // has no memory controller then; the unified hierarchy alone; the memory controller mounted
    // with another; the memory controller in a container, which shows the container's group.
    const std::string older =
        "32 31 0:29 / @/fs/cpu rw,relatime shared:8 - cgroup cgroup rw,cpu\n"
        "35 31 0:32 / @/fs/memory rw,relatime shared:9 - cgroup cgroup rw,memory\n"
        "40 31 0:37 / @/fs/systemd rw,relatime - cgroup cgroup rw,xattr,name=systemd\n"
        "41 31 0:38 / @/fs/unified rw,relatime shared:10 - cgroup2 cgroup2 rw\n";
    const std::string unified =
        "30 24 0:26 / @/fs rw,nosuid,nodev shared:4 - cgroup2 cgroup2 rw,nsdelegate\n";
    const std::string together =
        "36 31 0:33 / @/fs/cpu,memory rw,relatime - cgroup cgroup rw,cpu,memory\n";
    const std::string container =
        "35 31 0:32 /docker/c1 @/fs/memory ro,nosuid - cgroup cgroup rw,memory\n";
    const std::string unlimited = "9223372036854771712";  // the older hierarchy's "none"
    struct Case {
        std::string account, par, message;
        std::string groups{};  // the run's group in each hierarchy, as the kernel lists them
        std::string mounts{};  // the hierarchies' mounts, as mountinfo lists them
        std::string limits{};  // a line for each file of the groups: its name, a blank, its number
        std::string statm{};   // the process's account of its memory; blank: none
    };
    std::vector<Case> cases = {
        {twogb, many, particles + "2 GB."},
        {machine + available + swap, many, particles + "2.5 GB."},
        {"MemTotal:       97656250 kB\nMemFree:         1953125 kB\n" + noswap, many,
         particles + "2 GB."},
        {machine + available + swap,
         replaced(replaced(keeprun, "'Time,Temperature'", "'Time,Temperature,Pressure'"),
                  "DURATION = 5e-10", "DT = 1e-9, DTAVE = 1, DURATION = 2"),
         averages + "2.5 GB."},
    };
    // The machine has 2 GB for the run; its groups can have less.
    struct GroupCase {
        std::string can, groups, mounts, limits;
    };
    const GroupCase groupcases[] = {
        // A run in a group of its own within a limited group, in either hierarchy.
        {"0.3 GB.", "9:name=systemd:/job\n4:memory:/batch/job\n0::/job\n", older,
         "fs/memory/memory.limit_in_bytes " + unlimited +
             "\nfs/memory/batch/memory.limit_in_bytes 300000000\n"
             "fs/memory/batch/job/memory.limit_in_bytes " +
             unlimited},
        {"0.3 GB.", "0::/batch/job\n", unified,
         "fs/batch/memory.max 300000000\nfs/batch/job/memory.max max\n"},
        // The limit on the run's own group.
        {"1 GB.", "0::/batch/job\n", unified,
         "fs/batch/memory.max max\nfs/batch/job/memory.max 1000000000\n"},
        {"1 GB.", "5:cpu,memory:/job\n0::/\n", together,
         "fs/cpu,memory/job/memory.limit_in_bytes 1000000000\n"},
        // The least limit of a deep path, in its middle.
        {"0.3 GB.", "0::/a/b/c/d\n", unified,
         "fs/a/memory.max 1500000000\nfs/a/b/memory.max 300000000\nfs/a/b/c/memory.max max\n"
         "fs/a/b/c/d/memory.max 1000000000\n"},
        // No limit anywhere.
        {"2 GB.", "4:memory:/batch/job\n0::/batch/job\n", older,
         "fs/memory/memory.limit_in_bytes " + unlimited +
             "\nfs/memory/batch/memory.limit_in_bytes " + unlimited +
             "\nfs/memory/batch/job/memory.limit_in_bytes " + unlimited +
             "\nfs/unified/batch/memory.max max\nfs/unified/batch/job/memory.max max\n"},
        // The limit of a container's group, the top of what its mount shows.
        {"0.3 GB.", "4:memory:/docker/c1\n0::/\n", container,
         "fs/memory/memory.limit_in_bytes 300000000\n"},
        // A hierarchy mounted at a name with a blank.
        {"0.3 GB.", "4:memory:/job\n0::/\n",
         replaced(older, "@/fs/memory", "@/fs/memory\\040groups"),
         "fs/memory groups/job/memory.limit_in_bytes 300000000\n"},
    };
    for (const auto& g : groupcases)
        cases.push_back({twogb, many, particles + g.can, g.groups, g.mounts, g.limits});
    // The parameter file's text, which the run keeps, counts with the particles: 1.5 MB of it
    // (comment lines after "end") beside 20000 particles of 1.12 MB on a machine that has 2 MB
    // available; and a file larger than the memory the run can have is not read.
    std::string longfile = replaced(keeprun, "N = 20", "N = 20000") + "end\n";
    constexpr std::size_t longsize = 1500000;
    while (longfile.size() + 100 <= longsize) longfile += "#" + std::string(98, '-') + "\n";
    longfile += std::string(longsize - longfile.size() - 1, '#') + "\n";
    const std::string small = "MemAvailable:       2000 kB\n";
    cases.push_back({machine + small + noswap, longfile,
                     "Error in line \"N = 20000, NTOTAL = 20\": 20000 particles would need " +
                         memorytext(1.12e6) + " of memory beside the " + memorytext(1.5e6) +
                         " that the parameter file's text takes; this run can have " +
                         memorytext(2048000) + "."});
    const std::string tiny = "MemAvailable:       1000 kB\n";
    cases.push_back({machine + tiny + noswap, longfile,
                     "Input file @/q.par would need " + memorytext(1.5e6) +
                         " of memory; this run can have " + memorytext(1024000) + "."});
    // The program's own memory, its resident pages (the second figure of statm), counts with
    // the rest: it is named where the particles, the averages or the file alone would fit. A
    // group's limit counts it, and the machine's available memory is what it has beside it.
    const double page = static_cast<double>(::sysconf(_SC_PAGESIZE));
    const std::string own = "5000 1000 900 300 0 400 0\n", ownsmall = "500 100 90 30 0 10 0\n";
    const std::string vapron = " that vapron itself takes; this run can have ";
    const std::string plenty = machine + "MemAvailable:   19531250 kB\n" + noswap;  // 20 GB
    const std::string group = "0::/job\n";
    const auto limited = [](const std::string& bytes) { return "fs/job/memory.max " + bytes; };
    const std::vector<Case> owncases = {
        {plenty, replaced(keeprun, "N = 20", "N = 500000"),
         "Error in line \"N = 500000, NTOTAL = 20\": 500000 particles would need 0.028 GB of "
         "memory beside the " +
             memorytext(1000 * page) + vapron + "0.03 GB.",
         group, unified, limited("30000000"), own},
        {machine + small + noswap, replaced(keeprun, "N = 20", "N = 40000"),
         "Error in line \"N = 40000, NTOTAL = 20\": 40000 particles would need " +
             memorytext(2.24e6) + " of memory beside the " + memorytext(100 * page) + vapron +
             memorytext(2048000 + 100 * page) + ".",
         "", "", "", ownsmall},
        {plenty,
         replaced(replaced(keeprun, "'Time,Temperature'", "'Time,Temperature,Pressure'"),
                  "DURATION = 5e-10", "DT = 1e-9, DTPRINT = 1e-3, DTAVE = 1e-3, DURATION = 2e-3"),
         "Stage 1 \"a\" would need " + memorytext(16e6 + particlebytes(20)) +
             " of memory for its particles and its averages over 1000000 steps beside the " +
             memorytext(1000 * page) + vapron + "0.018 GB.",
         group, unified, limited("18000000"), own},
        {machine + small + noswap, longfile,
         "Error in line \"N = 20000, NTOTAL = 20\": 20000 particles would need " +
             memorytext(1.12e6) + " of memory beside the " + memorytext(1.5e6) +
             " that the parameter file's text takes and the " + memorytext(100 * page) + vapron +
             memorytext(2048000 + 100 * page) + ".",
         "", "", "", ownsmall},
        {plenty, longfile,
         "Input file @/q.par would need " + memorytext(1.5e6) + " of memory beside the " +
             memorytext(1000 * page) + vapron + memorytext(2e6) + ".",
         group, unified, limited("2000000"), own},
        // Not named where the particles alone do not fit; none without a figure to read.
        {plenty, many, particles + "1 GB.", group, unified, limited("1000000000"), own},
        {twogb, many, particles + "2 GB.", "", "", "", "no account\n"},
    };
    cases.insert(cases.end(), owncases.begin(), owncases.end());
    for (const auto& c : cases) {
        ScratchDir dir;
        writefile(dir.path / "meminfo", c.account);
        writefile(dir.path / "q.par", c.par);
        writefile(dir.path / "cgroup", c.groups);
        const std::string here = mountinfopath(dir.path.string());
        std::string mounts = c.mounts;
        for (auto at = mounts.find('@'); at != std::string::npos;
             at = mounts.find('@', at + here.size()))
            mounts.replace(at, 1, here);
        writefile(dir.path / "mountinfo", mounts);
        if (!c.statm.empty()) writefile(dir.path / "statm", c.statm);
        std::istringstream limits(c.limits);
        for (std::string line; std::getline(limits, line);) {
            const auto blank = line.rfind(' ');
            const auto file = dir.path / line.substr(0, blank);
            std::filesystem::create_directories(file.parent_path());
            writefile(file, line.substr(blank + 1) + "\n");
        }
        const std::string par = (dir.path / "q.par").string(), grf = (dir.path / "q.grf").string();
        auto run = [&] {
            dup2(2, 1);
            if (::chdir(dir.path.c_str()) != 0) std::exit(3);  // for the PDF of a run let through
            resetsimulator();
            meminfofile = (dir.path / "meminfo").string();
            procselfdir = dir.path.string();
            const char* argv[] = {"vapron", par.c_str(), grf.c_str()};
            sim::vapron(3, const_cast<char**>(argv));
        };
        std::string message = c.message;  // "@" stands for the run's directory
        if (const auto at = message.find('@'); at != std::string::npos)
            message.replace(at, 1, dir.path.string());
        EXPECT_EXIT(run(), ::testing::ExitedWithCode(1),
                    "^" + literalpattern("*** FATAL ERROR: " + message) + "\n$")
            << message << "\n"
            << c.groups;
        EXPECT_FALSE(std::filesystem::exists(dir.path / "q.grf"));
    }
}

// The largest run that the memory check admits, half a particle within its group's limit beside
// the program's own memory and the parameter file's text (the averages keep no values: DTAVE is
// as long as the stage), runs through to its figure; one particle more is refused, and the files
// of the run before stay as they were.
TEST(ProgramDeathTest, TheLargestRunTheMemoryAdmitsRunsThrough) {
    namespace fs = std::filesystem;
    constexpr int n = 100000;
    const auto par = [](int particles) {
        return replaced(replaced(keeprun, "N = 20", "N = " + std::to_string(particles)),
                        "DTAVE = 0", "DTAVE = 1e-9");
    };
    const double own = 2500 * static_cast<double>(::sysconf(_SC_PAGESIZE));
    const double text = static_cast<double>(par(n).size());
    const double limit = particlebytes(n) + own + text + particlebytes(0.5);
    ScratchDir dir;
    writefile(dir.path / "meminfo", "MemAvailable:   19531250 kB\nSwapFree:              0 kB\n");
    writefile(dir.path / "statm", "5000 2500 2000 300 0 400 0\n");
    writefile(dir.path / "cgroup", "0::/job\n");
    writefile(dir.path / "mountinfo", "30 24 0:26 / " + mountinfopath(dir.path.string()) +
                                          "/fs rw,nosuid - cgroup2 cgroup2 rw\n");
    fs::create_directories(dir.path / "fs" / "job");
    writefile(dir.path / "fs" / "job" / "memory.max",
              std::to_string(static_cast<long long>(limit)) + "\n");
    writestandins(dir.path / "bin", "printf '%%!PS-Adobe-3.0 EPSF-3.0\\n' > q.ps",
                  "touch ps2pdf.ran\nprintf '%%PDF-1.4\\n'");
    auto run = [&] {
        dup2(2, 1);
        if (::chdir(dir.path.c_str()) != 0) std::exit(3);
        ::setenv("PATH", (dir.path.string() + "/bin:/usr/bin:/bin").c_str(), 1);
        resetsimulator();
        meminfofile = (dir.path / "meminfo").string();
        procselfdir = dir.path.string();
        const char* argv[] = {"vapron", "q.par"};
        std::exit(sim::vapron(2, const_cast<char**>(argv)));
    };
    writefile(dir.path / "q.par", par(n));
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(readfile(dir.path / "q.grf").starts_with("# Plot file for ideal gas simulation"));
    EXPECT_EQ(readfile(dir.path / "q.ps"), "%!PS-Adobe-3.0 EPSF-3.0\n");
    EXPECT_TRUE(fs::exists(dir.path / "ps2pdf.ran"));
    EXPECT_EQ(readfile(dir.path / "q.pdf"), "%PDF-1.4\n");
    writefile(dir.path / "q.par", par(n + 1));
    const auto before = dircontents(dir.path);
    const std::string message =
        "*** FATAL ERROR: Error in line \"N = 100001, NTOTAL = 20\": 100001 particles would need " +
        memorytext(particlebytes(n + 1)) + " of memory beside the " + memorytext(text) +
        " that the parameter file's text takes and the " + memorytext(own) +
        " that vapron itself takes; this run can have " + memorytext(limit) + ".";
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(1), "^" + literalpattern(message) + "\n$");
    EXPECT_EQ(dircontents(dir.path), before);
}

// When the end commands start, the run holds no memory of its particles, of the moving window of
// its averages (which keeps values here: DTAVE is shorter than the stage) or of the parameter
// file's text: plotix and ps2pdf have the memory that the check counted for them.
TEST(ProgramDeathTest, TheRunsArraysAreGivenBackBeforeTheEndCommands) {
    ScratchDir dir;
    writefile(dir.path / "q.par", replaced(keeprun, "DTAVE = 0", "DTAVE = 2e-10"));
    const auto checked = runvapron(dir.path, "q.par");  // writes the stand-ins
    ASSERT_EQ(checked.status, 0) << checked.out;
    auto run = [&] {
        if (::chdir(dir.path.c_str()) != 0) std::exit(3);
        ::setenv("PATH", (dir.path / "stubbin").c_str(), 1);
        resetsimulator();
        simout = std::fopen("console", "w");
        beforeendcommands = [] {
            std::fprintf(stderr, "held: X %zu, V %zu, MASS %zu, window %zu, text %zu\n",
                         X.capacity(), V.capacity(), MASS.capacity(), report.window.ring.capacity(),
                         inputtext ? inputtext->capacity() : 0);
        };
        const char* argv[] = {"vapron", "q.par"};
        std::exit(sim::vapron(2, const_cast<char**>(argv)));
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0),
                "^held: X 0, V 0, MASS 0, window 0, text 0\n$");
    EXPECT_EQ(readfile(dir.path / "console"), checked.out);
}

#if !defined(ADDRESS_SANITIZER)
// The memory of the particles goes back to the system, not only to the allocator, before the end
// commands start: the stand-in plotix finds the run it was started by at less than a quarter of
// its particles' memory, which the run had at its peak. The arrays lie in the heap here, which
// keeps its free pages (as glibc does with arrays of the size of a mapping it has freed before,
// when a block lies above them) unless the run gives them back. (The address sanitizer holds
// freed memory back, so the test runs without it.)
TEST(Program, TheParticlesMemoryGoesBackToTheSystemBeforeTheEndCommands) {
    constexpr int n = 1000000;
    ScratchDir dir;
    writefile(dir.path / "q.par", replaced(keeprun, "N = 20", "N = " + std::to_string(n)));
    RunSetup setup;
    setup.before =
        "export GLIBC_TUNABLES=glibc.malloc.mmap_threshold=4000000000:"
        "glibc.malloc.trim_threshold=4000000000 && ";
    // The run is the first ancestor of the stand-in named vapron: the shell of the command may
    // lie between them.
    setup.plotix =
        "p=$PPID\n"
        "while [ \"$p\" -gt 1 ] && [ \"$(cat /proc/$p/comm)\" != vapron ]; do\n"
        "    p=$(awk '/^PPid:/ { print $2 }' /proc/$p/status)\n"
        "done\n"
        "awk '/^Vm(RSS|HWM):/ { print $2 * 1024 }' /proc/$p/status > memory";
    auto run = runvapron(dir.path, "q.par", setup);
    ASSERT_EQ(run.status, 0) << run.out;
    double resident = 0, peak = 0;
    std::istringstream(readfile(dir.path / "memory")) >> peak >> resident;
    EXPECT_GE(peak, particlebytes(n));
    EXPECT_LT(resident, particlebytes(n) / 4);
}
#endif

// A run holds the files of its figure until its end commands have run: a second run that would
// write one of them, started then by the stand-in plotix of the first or by its stand-in ps2pdf,
// which wait for it, is refused before it writes anything, whether it has the same plot file or
// another one of the same PostScript file or PDF file, and is told what would keep it apart: a
// run started from a directory of its own is not told to start from one. The first run's plot file
// is the one it wrote, as plotix reads it; the figure of the first run stays the one its ps2pdf
// made. The end commands keep the hold when the first run is killed under them: the stand-in kills
// it before it starts the second run, and its ps2pdf writes the figure after that.
TEST(Program, PlotFileIsHeldUntilTheEndCommandsHaveRun) {
    // The second run, once, started from the directory given: its own stand-ins, should it get
    // that far, start none.
    const auto second = [](const std::string& args, const std::string& from = ".") {
        return "[ -e second.out ] || { (cd " + from + " && '" + std::string(TEST_BIN_DIR) +
               "/vapron' " + args + ") > second.out 2>&1; echo $? >> second.out; }\n";
    };
    // Kills the first run (the vapron that the stand-in's shell descends from) and waits until
    // it is gone, by a signal it cannot catch.
    const std::string killfirst =
        "[ -e second.out ] || { p=$$; while [ \"$p\" -gt 1 ] && [ \"$(cat /proc/$p/comm)\" != "
        "vapron ]; do p=$(cut -d' ' -f4 /proc/$p/stat); done; [ \"$p\" -gt 1 ] && kill -9 $p; "
        "while [ -e /proc/$p ] && ! grep -q '^State:.*Z' /proc/$p/status; do :; done; }\n";
    const std::string seen = "cat q.grf > seen.grf\n";
    const std::string figure = "echo '%PDF-1.4 the figure of the first run' > q.pdf\n";
    const std::string plotheld = plotheldby("q.grf", "q*.grf");
    const std::string psheld = psheldby("q.ps", "q*.dat");
    const std::string pdfheld = pdfheldby("q.pdf", "sub/q*.grf");
    const std::string figurebefore = "%PDF-1.4 the figure before\n";
    const std::string figurefirst = "%PDF-1.4 the figure of the first run\n";
    struct Case {
        std::string plotix, ps2pdf;  // the stand-ins of the first run
        std::string message;         // of the second run
        bool killed = false;         // the first run is killed under its end commands
        std::string pdf;             // the figure at the end
    };
    const Case cases[] = {
        {seen + second("b.par q.grf"), figure, plotheld, false, figurefirst},
        {seen, second("b.par q.grf") + figure, plotheld, false, figurefirst},
        {seen + second("b.par q.dat"), figure, psheld, false, figurefirst},
        {seen, second("b.par sub/q.grf") + figure, pdfheld, false, figurefirst},
        // Started from a directory of its own: the plot file is still the first run's.
        {seen + second("../b.par ../q.grf", "sub"), figure, plotheldby("../q.grf", "../q*.grf"),
         false, figurefirst},
        {seen + killfirst + second("b.par q.grf"), figure, plotheld, true, figurebefore},
        {seen + killfirst + second("b.par q.dat"), figure, psheld, true, figurebefore},
        {seen, killfirst + second("b.par sub/q.grf") + figure, pdfheld, true, figurefirst},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        makeearlierrun(dir.path);
        std::filesystem::create_directory(dir.path / "sub");
        const std::string plot = readfile(dir.path / "q.grf");
        writefile(dir.path / "b.par", keeprun + "SEED = 4\n");
        RunSetup setup;
        setup.plotix = c.plotix;
        setup.ps2pdf = c.ps2pdf;
        auto run = runvapron(dir.path, "q.par", setup);
        if (!c.killed) {
            EXPECT_EQ(run.status, 0) << run.out;
        }
        EXPECT_EQ(readfile(dir.path / "second.out"), "*** FATAL ERROR: " + c.message + "\n1\n")
            << c.plotix << c.ps2pdf;
        EXPECT_EQ(readfile(dir.path / "seen.grf"), plot);
        EXPECT_EQ(readfile(dir.path / "q.grf"), plot);
        EXPECT_FALSE(std::filesystem::exists(dir.path / "q.dat"));
        EXPECT_FALSE(std::filesystem::exists(dir.path / "sub" / "q.grf"));
        EXPECT_EQ(readfile(dir.path / "q.pdf"), c.pdf) << c.plotix << c.ps2pdf;
    }
}

// The advice of each refusal of a file that another run is writing, followed as written, lets both
// runs go through together: a second run started by the stand-in ps2pdf of the first, while that
// holds its figure, is refused with the advice, and started so again with the name the advice
// gives, ends 0 beside the first. The rows: plot files of one stem in two directories (their PDF
// files are one), a "*" in the directory (which does not number the PDF file), plot files of one
// stem beside each other (their PostScript files are one), a "*" in the extension (which numbers
// neither), and one plot file.
TEST(Program, AdviceOfARefusalLetsBothRunsGoThrough) {
    const auto second = [](const std::string& args) {
        return "[ -e second.out ] || { '" + std::string(TEST_BIN_DIR) + "/vapron' " + args +
               " > second.out 2>&1; echo \"status $?\" >> second.out; }\n";
    };
    struct Case {
        std::string first, second;  // the arguments of the two runs
        std::string message;        // of the second
        std::string advised;        // the second's arguments as the advice gives them
    };
    const Case cases[] = {
        {"runs/a/q.par runs/a/run.grf", "runs/b/q.par runs/b/run.grf",
         pdfheldby("run.pdf", "runs/b/run*.grf"), "runs/b/q.par 'runs/b/run*.grf'"},
        {"q.par 'run*/run.grf'", "q.par 'run*/run.grf'",
         "PDF file run.pdf is being written by another run. Its name comes from the plot file's "
         "name without its directory and extension, where run*/run.grf has no \"*\": put the "
         "\"*\" there (run2/run*.grf, for instance), or start each run from its own directory.",
         "q.par 'run2/run*.grf'"},
        {"q.par q.grf", "q.par q.dat", psheldby("q.ps", "q*.dat"), "q.par 'q*.dat'"},
        {"q.par 'x.g*'", "q.par 'x.g*'",
         "PostScript file x.ps is being written by another run. Its name comes from the plot "
         "file's name without its extension, where x.g* has no \"*\": put the \"*\" there (x*.g, "
         "for instance).",
         "q.par 'x*.g'"},
        {"q.par q.grf", "q.par q.grf", plotheldby("q.grf", "q*.grf"), "q.par 'q*.grf'"},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        writefile(dir.path / "q.par", keeprun);
        for (const char* sub : {"runs/a", "runs/b", "run1", "run2"}) {
            std::filesystem::create_directories(dir.path / sub);
            writefile(dir.path / sub / "q.par", keeprun);
        }
        for (const auto& [args, out] :
             {std::pair{c.second, "*** FATAL ERROR: " + c.message + "\nstatus 1\n"},
              std::pair{c.advised, std::string()}}) {
            std::filesystem::remove(dir.path / "second.out");
            RunSetup setup;
            setup.ps2pdf = second(args) + standinpdf;
            auto run = runvapron(dir.path, c.first, setup);
            EXPECT_EQ(run.status, 0) << c.first << "\n" << run.out;
            const std::string got = readfile(dir.path / "second.out");
            if (out.empty()) {
                EXPECT_TRUE(got.ends_with("\nstatus 0\n") && got.find("FATAL") == std::string::npos)
                    << args << "\n"
                    << got;
            } else {
                EXPECT_EQ(got, out) << args;
            }
        }
    }
}

// A parameter file that begins with the UTF-8 byte-order mark, as some editors write, runs as
// the same file without it: the mark is no part of its first line, whether that sets a value or
// is a comment, and the listing of the plot does not show it.
TEST(Program, ByteOrderMarkIsNoPartOfTheFirstLine) {
    for (const std::string& text : {keeprun, "# a run\n" + keeprun}) {
        ScratchDir dir;
        writefile(dir.path / "plain.par", text);
        writefile(dir.path / "marked.par", "\xEF\xBB\xBF" + text);
        auto plain = runvapron(dir.path, "plain.par plain.grf");
        auto marked = runvapron(dir.path, "marked.par marked.grf");
        EXPECT_EQ(marked.status, 0) << marked.out;
        EXPECT_EQ(marked.out, plain.out);
        EXPECT_EQ(replaced(readfile(dir.path / "marked.grf"), "marked.par", "plain.par"),
                  readfile(dir.path / "plain.grf"));
    }
}

// A parameter file that the shell gives by a redirection is a file: named as the standard input
// or another descriptor, it is read like any other, and the run is the run of the file by
// its own name, the name in the listing of the plot aside.
TEST(Program, ParameterFilesGivenByRedirectionRun) {
    ScratchDir dir;
    writefile(dir.path / "q.par", keeprun);
    auto named = runvapron(dir.path, "q.par q.grf");
    ASSERT_EQ(named.status, 0) << named.out;
    const std::string plot = readfile(dir.path / "q.grf");
    for (const std::string name : {"/dev/stdin", "/dev/fd/3", "/proc/self/fd/0"}) {
        std::filesystem::remove(dir.path / "q.grf");
        auto run = runvapron(dir.path, name + " q.grf < q.par 3< q.par");
        EXPECT_EQ(run.status, 0) << name << "\n" << run.out;
        EXPECT_EQ(run.out, named.out) << name;
        EXPECT_EQ(replaced(readfile(dir.path / "q.grf"), name, "q.par"), plot) << name;
    }
}

// The run is of the parameter file as it was read for the check: put a FIFO or a file with a
// faulty stage in its place, write a fault or another run into the file itself, or remove it,
// between the check and the run, and the run goes on as checked. It ends 0 with the console and
// the plot file, its listing of the parameter file too, of the file that was checked.
TEST(ProgramDeathTest, TheRunIsOfTheFileItChecked) {
    namespace fs = std::filesystem;
    const std::string faulty = keeprun + "STAGE = 'b'\nDURATION = -1\n";
    const std::string other = replaced(keeprun, "SEED = 3", "SEED = 4");
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> change;  // of the run's directory
        std::string after;                            // what q.par is after the run
    };
    const Case cases[] = {
        {"a FIFO in its place",
         [](const fs::path& dir) {
             fs::remove(dir / "q.par");
             ::mkfifo((dir / "q.par").c_str(), 0600);
         },
         "<fifo>"},
        {"a file with a faulty stage moved into its place",
         [&](const fs::path& dir) {
             writefile(dir / "b.par", faulty);
             fs::rename(dir / "b.par", dir / "q.par");
         },
         faulty},
        {"rewritten in place with a faulty stage",
         [&](const fs::path& dir) { writefile(dir / "q.par", faulty); }, faulty},
        {"rewritten in place as another run",
         [&](const fs::path& dir) { writefile(dir / "q.par", other); }, other},
        {"removed", [](const fs::path& dir) { fs::remove(dir / "q.par"); }, "<none>"},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        writefile(dir.path / "q.par", keeprun);
        const auto checked = runvapron(dir.path, "q.par");
        ASSERT_EQ(checked.status, 0) << checked.out;
        const std::string plot = readfile(dir.path / "q.grf");
        auto run = [&] {
            if (::chdir(dir.path.c_str()) != 0) std::exit(3);
            ::setenv("PATH", (dir.path / "stubbin").c_str(), 1);  // runvapron's stand-ins
            resetsimulator();
            simout = std::fopen("console", "w");
            afterchecking = [&] { c.change(dir.path); };
            const char* argv[] = {"vapron", "q.par"};
            std::exit(sim::vapron(2, const_cast<char**>(argv)));
        };
        EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "") << c.what;
        EXPECT_EQ(readfile(dir.path / "console"), checked.out) << c.what;
        EXPECT_EQ(readfile(dir.path / "q.grf"), plot) << c.what;
        auto files = dircontents(dir.path);
        EXPECT_EQ(files.contains("q.par") ? files["q.par"] : "<none>", c.after) << c.what;
    }
}

// Runs that choose a "*" plot-file name at the same moment each take a number of their own:
// sixteen started together, four times over, all go through, and the numbers 1 to 64 are all
// taken. (The moment of a choice cannot be held from outside, so the runs are many.)
TEST(Program, StarNamesChosenAtOnceAreEachRunsOwn) {
    constexpr int together = 16, rounds = 4;
    ScratchDir dir;
    writefile(dir.path / "q.par", "PLOTFILE = 'r*.grf'\n" + keeprun);
    // The runs of a round wait on a pipe that the shell fills when it has started them all.
    writefile(dir.path / "together.sh", R"(vapron=$1 rounds=$2 together=$3
mkfifo gate && exec 3<>gate
r=1
while [ $r -le $rounds ]; do
    i=1; while [ $i -le $together ]; do
        { read -r x <&3; "$vapron" q.par > out$r-$i 2>&1; echo "status $?" >> out$r-$i; } &
        i=$((i + 1))
    done
    i=1; while [ $i -le $together ]; do echo >&3; i=$((i + 1)); done
    wait; r=$((r + 1))
done
)");
    RunSetup setup;
    setup.program = "/bin/sh";
    auto run = runvapron(dir.path,
                         "together.sh '" + std::string(TEST_BIN_DIR) + "/vapron' " +
                             std::to_string(rounds) + " " + std::to_string(together),
                         setup);
    ASSERT_EQ(run.status, 0) << run.out;
    for (int r = 1; r <= rounds; ++r)
        for (int i = 1; i <= together; ++i) {
            const auto name = "out" + std::to_string(r) + "-" + std::to_string(i);
            const auto out = readfile(dir.path / name);
            EXPECT_TRUE(out.ends_with("\nstatus 0\n") && out.find("FATAL") == std::string::npos)
                << out;
        }
    for (int k = 1; k <= together * rounds; ++k)
        EXPECT_TRUE(std::filesystem::exists(dir.path / ("r" + std::to_string(k) + ".grf"))) << k;
}

// Runs of one working directory whose plot files are named by a "*" in their own directories
// (runs/a/run*.grf, runs/b/run*.grf, runs/c/run*.grf) each take a number of their own, whose PDF
// file, which ps2pdf writes into the working directory, names no file yet: one after another and
// each started while the runs before it hold their figures (by the stand-in ps2pdf of the run
// before), all go through with a figure of their own, and no figure replaces another.
TEST(Program, StarNamesOfOneDirectoryGiveEachRunAFigureOfItsOwn) {
    const std::string vapron = "'" + std::string(TEST_BIN_DIR) + "/vapron'";
    const std::string plotix = "echo \"%!PS of $1\" > \"${1%.*}.ps\"";
    // ps2pdf reads the PostScript file and writes the PDF file as its standard input and output.
    const std::string pdf = "echo \"%PDF from $ps\"";
    struct Case {
        const char* what;
        std::string runs;    // started by the test, one after another
        std::string ps2pdf;  // the stand-in
    };
    const Case cases[] = {
        {"one after another", "sh one.sh a; sh one.sh b; sh one.sh c", "read -r ps; " + pdf},
        {"together", "sh one.sh a",
         "read -r ps; case $ps in *runs/a/*) sh one.sh b;; *runs/b/*) sh one.sh c;; esac; " + pdf},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        for (const std::string d : {"a", "b", "c"}) {
            std::filesystem::create_directories(dir.path / "runs" / d);
            writefile(dir.path / "runs" / d / "run.par", keeprun);
        }
        writefile(dir.path / "one.sh", vapron +
                                           " \"runs/$1/run.par\" \"runs/$1/run*.grf\" > $1.out "
                                           "2>&1; echo \"status $?\" >> $1.out\n");
        RunSetup setup;
        setup.plotix = plotix;
        setup.ps2pdf = c.ps2pdf;
        setup.program = "/bin/sh";
        auto run = runvapron(dir.path, "-c '" + c.runs + "'", setup);
        ASSERT_EQ(run.status, 0) << c.what << "\n" << run.out;
        std::map<std::string, std::string> figures;
        for (auto [name, text] : dircontents(dir.path)) {
            if (name.ends_with(".out")) {
                EXPECT_TRUE(text.ends_with("\nstatus 0\n")) << c.what << ": " << text;
            } else if (name.ends_with(".grf") || name.ends_with(".ps") || name.ends_with(".pdf")) {
                figures[name] = text.starts_with("# Plot file for ideal gas simulation\n")
                                    ? "<plot file>"
                                    : text;
            }
        }
        const std::map<std::string, std::string> want = {
            {"runs/a/run1.grf", "<plot file>"},
            {"runs/a/run1.ps", "%!PS of runs/a/run1.grf\n"},
            {"run1.pdf", "%PDF from %!PS of runs/a/run1.grf\n"},
            {"runs/b/run2.grf", "<plot file>"},
            {"runs/b/run2.ps", "%!PS of runs/b/run2.grf\n"},
            {"run2.pdf", "%PDF from %!PS of runs/b/run2.grf\n"},
            {"runs/c/run3.grf", "<plot file>"},
            {"runs/c/run3.ps", "%!PS of runs/c/run3.grf\n"},
            {"run3.pdf", "%PDF from %!PS of runs/c/run3.grf\n"},
        };
        EXPECT_EQ(figures, want) << c.what;
    }
}

// A stage may give REPORT again with the columns of the first: spelt otherwise (blanks, empty
// items) it makes the same table, and the run goes through.
TEST(Program, ReportGivenAgainWithItsColumnsRunsThrough) {
    ScratchDir dir;
    writefile(dir.path / "q.par", keeprun + "STAGE = 'b'\nREPORT = ' Time ,, Temperature,'\n");
    auto run = runvapron(dir.path, "q.par");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("\nStage 2: b\n"), std::string::npos) << run.out;
}

// Files of the run's names that the user may not read or write end the run before it writes
// anything, with what is wrong with them, and stay as they were. Root may read and write them
// all, so the test runs for other users only; the rows that root cannot make are in
// FailedRunsKeepTheFilesOfTheRunBefore.
TEST(Program, FilesThatCannotBeReadOrWrittenEndTheRunFirst) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may read and write every file";
    const std::pair<const char*, const char*> cases[] = {
        {"chmod 000 q.grf", "Plot file q.grf exists and cannot be read."},
        {"chmod 000 q.pdf", "PDF file q.pdf exists and cannot be read."},
        {"chmod 000 q.ps", "PostScript file q.ps exists and cannot be read."},
        {"chmod 444 q.ps", "PostScript file q.ps cannot be written."},
        {"chmod 444 q.pdf", "PDF file q.pdf cannot be written."},
        {"rm q.ps && chmod 555 .", "PostScript file q.ps cannot be written."},
        // A "*" number whose PDF file cannot be made for another reason than being there is
        // taken, and refused for it.
        {"mkdir sub && sed -i \"1i PLOTFILE = 'sub/r*.grf'\" q.par && chmod 555 .",
         "PDF file r1.pdf cannot be written."},
        // A "*" name whose plot file's directory may not be written is refused for that, at the
        // first number whose files are all free.
        {"mkdir ro && chmod 555 ro && echo thesis > r1.pdf && "
         "sed -i \"1i PLOTFILE = 'ro/r*.grf'\" q.par",
         "Cannot open plotfile \"ro/r2.grf\"."},
    };
    for (const auto& [setup, message] : cases) {
        ScratchDir dir;
        makeearlierrun(dir.path);
        writefile(dir.path / "q.par", keeprun + "SEED = 4\n");
        const std::string cd = "cd '" + dir.path.string() + "' && ";
        ASSERT_EQ(std::system((cd + setup).c_str()), 0);
        auto before = dircontents(dir.path);
        auto run = runvapron(dir.path, "q.par");
        EXPECT_EQ(run.status, 1) << message;
        EXPECT_EQ(run.out, std::string("*** FATAL ERROR: ") + message + "\n");
        EXPECT_EQ(dircontents(dir.path), before) << message;
        ASSERT_EQ(std::system((cd + "chmod 755 . && chmod 644 q.*").c_str()), 0);
    }
}

// Starts a program that waits to write text into the FIFO, as one does that feeds it, and returns
// its process id once it waits in its open: only the open of a reader lets it go on. It ends 0
// when all of text went into the FIFO.
pid_t waitingwriter(const std::filesystem::path& fifo, const std::string& text) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
        _exit(fd >= 0 && ::write(fd, text.data(), text.size()) == std::ssize(text) ? 0 : 2);
    }
    // Its state turns to sleeping in the open, the one thing the child does that waits (or to a
    // zombie, should the open fail).
    const std::string stat = "/proc/" + std::to_string(pid) + "/stat";
    for (;;) {
        const std::string s = readfile(stat);
        const auto paren = s.rfind(')');
        if (paren == std::string::npos || s.substr(paren + 2, 1) == "S" ||
            s.substr(paren + 2, 1) == "Z")
            return pid;
        sched_yield();
    }
}

// What the FIFO brings to a reader that opens it now, up to the end of its writer's text; a
// reader that finds no writer within 20 seconds gives what it has (the bound only ends a failed
// test).
std::string readfifo(const std::filesystem::path& fifo) {
    const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    std::string text;
    for (pollfd p{fd, POLLIN, 0}; fd >= 0 && poll(&p, 1, 20000) > 0;) {
        char buf[4096];
        const ssize_t got = ::read(fd, buf, sizeof buf);
        if (got == 0 || (got < 0 && errno != EAGAIN)) break;
        if (got > 0) text.append(buf, static_cast<std::size_t>(got));
    }
    if (fd >= 0) ::close(fd);
    return text;
}

// A parameter file that is not a regular file (a FIFO, whether a program waits to write it or
// not, a pipe, a device) or one larger than 64 MiB is refused at once, before anything is read
// or written. A FIFO is not even opened, so that a writer waiting on it is not let go (to die of
// SIGPIPE when the run does not read): the writer still waits after the run and gives its whole
// text to the next reader. A file of the bound itself is read (here its first line, of NUL
// characters, is too long). A run that waits is stopped by timeout, whose status 124 fails the
// test; the bound lies far above the start of a run on a loaded machine, so that the test does not
// time the machine.
TEST(Program, ParameterFilesNotRegularOrTooLargeAreRefusedAtOnce) {
    struct Case {
        std::string name;  // of the parameter file, in the run's directory or a device
        std::string message;
        std::string setup{};  // shell commands run in the directory before the run
        std::string into{};   // shell commands that pipe into the run
        bool writer = false;  // a program waits to write the FIFO f.par
    };
    const std::string bound = std::to_string(64 << 20), beyond = std::to_string((64 << 20) + 1);
    const Case cases[] = {
        {"f.par", notregular("f.par"), "mkfifo f.par"},
        {.name = "f.par", .message = notregular("f.par"), .setup = "mkfifo f.par", .writer = true},
        {.name = "/dev/stdin", .message = notregular("/dev/stdin"), .into = "cat q.par | "},
        {"/dev/zero", notregular("/dev/zero")},
        {"big.par",
         "Input file big.par is larger than 64 MiB (" + bound +
             " bytes), the most a parameter file may hold.",
         "truncate -s " + beyond + " big.par"},
        {"big.par", "Line 1 of input file big.par is longer than 500 characters.",
         "truncate -s " + bound + " big.par"},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        writefile(dir.path / "q.par", keeprun);
        if (!c.setup.empty()) {
            ASSERT_EQ(std::system(("cd '" + dir.path.string() + "' && " + c.setup).c_str()), 0);
        }
        const auto fifo = dir.path / "f.par";
        const int opens = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(opens, 0);
        const bool isfifo = std::filesystem::is_fifo(fifo);
        if (isfifo) {
            ASSERT_GE(inotify_add_watch(opens, fifo.c_str(), IN_OPEN), 0);
        }
        const pid_t writer = c.writer ? waitingwriter(fifo, keeprun) : 0;
        RunSetup setup;
        setup.before = c.into;
        setup.program = "timeout";
        auto run = runvapron(
            dir.path, "10 '" + std::string(TEST_BIN_DIR) + "/vapron' " + c.name + " z.grf", setup);
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_EQ(run.out, "*** FATAL ERROR: " + c.message + "\n") << c.name;
        EXPECT_FALSE(std::filesystem::exists(dir.path / "z.grf")) << c.name;
        if (isfifo) {
            char event[4096];
            EXPECT_LT(::read(opens, event, sizeof event), 0) << "the run opened the FIFO";
        }
        ::close(opens);
        if (writer > 0) {
            EXPECT_EQ(readfifo(fifo), keeprun);
            int status = 0;
            ASSERT_EQ(waitpid(writer, &status, 0), writer);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
    }
}

// A fault of the parameter file names the line that holds it, also when only a later line
// shows it (the masses of a negative N, those that a new N clears) or the report finds it; a
// value that no line gives names none. The parameter file stays as it was.
TEST(Program, FaultsNameTheirLine) {
    const std::string head = "N = 3\nMASS = 6.6e-26\n";
    const std::string rest =
        "NTOTAL = 3, BOX = 3*1e-6, TEMPINIT = 300\n"
        "REPORT = 'Time,Temperature', DTPRINT = 1e-10\n"
        "STAGE = 'a'\nDT = 1e-10, DURATION = 2e-10\n";
    struct Case {
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"N = -5\nMASS = 6.6e-26\n" + rest,
         "Error in line \"N = -5\": Number of simulated particles must be at least 1."},
        {head + rest + "NTOTAL = 0  ! no gas\n",
         "Error in line \"NTOTAL = 0\": Number of real particles NTOTAL must be above 0."},
        {head + "BOX = 1e-6, 0, 1e-6\n" + rest,
         "Error in line \"BOX = 1e-6, 0, 1e-6\": Box edge BOX(2) must be above 0."},
        {head + rest + "BOX(2:3) = 1e-6, -1e-6\n",
         "Error in line \"BOX(2:3) = 1e-6, -1e-6\": Box edge BOX(3) must be above 0."},
        {"N = 3\nMASS = 0, 6.6e-26\n" + rest,
         "Error in line \"MASS = 0, 6.6e-26\": Mass of the first particle must be above 0."},
        {"MASS = 6.6e-26\nN = 3\n" + rest,
         "Error in line \"MASS = 6.6e-26\": Mass of the first particle must be above 0; MASS "
         "must follow the line that sets N."},
        {"N = 3\nMASS(2:3) = 6.6e-26\n" + rest,
         "Mass of the first particle must be above 0; MASS must follow the line that sets N."},
        {head + rest + "REPORT = 'Time, Temp'\n",
         "Error in line \"REPORT = 'Time, Temp'\": Unknown quantity for reporting: Temp"},
        {head + rest.substr(0, rest.find("REPORT")) + "REPORT = 'Temperature,Time'\n" +
             rest.substr(rest.find("STAGE")),
         "Error in line \"REPORT = 'Temperature,Time'\": Time must be first column reported."},
        {head + "NTOTAL = 3, BOX = 3*1e-6\nSTAGE = 'a'\nDT = 1e-10, DURATION = 2e-10\n",
         "Time must be first column reported."},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        writefile(dir.path / "in.par", c.text);
        auto run = runvapron(dir.path, "in.par");
        EXPECT_EQ(run.status, 1) << c.text << run.out;
        EXPECT_EQ(lastline(run.out), std::string("*** FATAL ERROR: ") + c.message) << c.text;
        EXPECT_EQ(readfile(dir.path / "in.par"), c.text);
    }
}

// A row reaches a pipe as soon as it is written: the first row of a long run, whose next row is
// far off, is read while the run goes on.
TEST(Program, RowsReachAPipeAsTheyAreWritten) {
    ScratchDir dir;
    writefile(dir.path / "long.par",
              "N = 1, NTOTAL = 1, MASS = 6.6e-26, BOX = 3*1e-6, TEMPINIT = 300\n"
              "REPORT = 'Time,Step', DTPRINT = 0.1\nSTAGE = 'Long'\n"
              "DT = 1e-10, DURATION = 0.2\n");
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    pid_t pid = fork();
    if (pid == 0) {
        close(ends[0]);
        dup2(ends[1], 1);
        if (chdir(dir.path.c_str()) == 0)
            execl((std::string(TEST_BIN_DIR) + "/vapron").c_str(), "vapron", "long.par",
                  static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ends[1]);
    std::string out;
    const std::string firstrow = "\n       1E-10          1\n";
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (out.find(firstrow) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{ends[0], POLLIN, 0};
        if (poll(&p, 1, 1000) <= 0) continue;
        char buf[4096];
        ssize_t got = read(ends[0], buf, sizeof buf);
        if (got <= 0) break;
        out.append(buf, static_cast<std::size_t>(got));
    }
    int status = 0;
    bool running = waitpid(pid, &status, WNOHANG) == 0;
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    close(ends[0]);
    EXPECT_TRUE(running) << "the run ended before its first row was read";
    EXPECT_NE(out.find("\nStage 1: Long\n"), std::string::npos) << out;
    EXPECT_NE(out.find(firstrow), std::string::npos) << out;
}

// A plot file that cannot be written whole (here beyond the size a file may have) or a console
// that cannot be written ends the run with status 1 and a message; when the console itself
// fails, the message goes to standard error.
TEST(Program, FailedWritesEndTheRun) {
    struct Case {
        const char* args;
        const char* redirect;
        const char* message;
        const char* before = "";  // shell commands run before the program
    };
    const Case cases[] = {
        {"tiny.par full.grf", "2>&1", "Cannot write plotfile \"full.grf\".",
         "trap '' XFSZ && ulimit -f 1 && "},
        {"tiny.par", "2>&1 >/dev/full", "Cannot write standard output."},
        {"nothere.par", "2>&1 >/dev/full", "Cannot open input file nothere.par."},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        std::filesystem::copy_file(fixture("tiny.par"), dir.path / "tiny.par");
        RunSetup setup;
        setup.redirect = c.redirect;
        setup.before = c.before;
        auto run = runvapron(dir.path, c.args, setup);
        EXPECT_EQ(run.status, 1) << c.args << " " << c.redirect;
        EXPECT_EQ(lastline(run.out), std::string("*** FATAL ERROR: ") + c.message) << run.out;
    }
}

// True when the text holds a word that is no number: NaN or infinity in any case.
bool holdsnonnumber(std::string text) {
    for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text.find("nan") != std::string::npos || text.find("inf") != std::string::npos;
}

// A gas at rest (no initial temperature) has no entropy change, ideality or heat share to
// divide out: they are written as 0, on the console and in the plot file, until a heat bath
// gives the gas a temperature; the run and its totals hold numbers only.
TEST(Program, GasAtRestWritesNumbersOnly) {
    ScratchDir dir;
    std::filesystem::copy_file(fixture("cold.par"), dir.path / "cold.par");
    auto run = runvapron(dir.path, "cold.par");
    EXPECT_EQ(run.status, 0) << run.out;
    std::string plot = readfile(dir.path / "cold.grf");
    EXPECT_FALSE(holdsnonnumber(run.out)) << run.out;
    EXPECT_FALSE(holdsnonnumber(plot)) << plot;
    const std::string atrest = "           0           0           0           0           0\n";
    for (const char* time : {"       1E-10", "       2E-10", "       1E-09"}) {
        EXPECT_NE(run.out.find(time + atrest), std::string::npos) << time << "\n" << run.out;
        EXPECT_NE(plot.find(time + atrest), std::string::npos) << time;
    }
    EXPECT_NE(run.out.find("Total entropy change         :"), std::string::npos) << run.out;
}

// Every line of the plot file fits the 1000 characters the plot program reads of a line, also
// for a parameter file whose path is longer than that and titles of quotes, which double when
// quoted: a display text too long is cut and ends in "...". The files opened keep their names.
TEST(Program, PlotLinesFitThePlotProgram) {
    ScratchDir dir;
    std::string relative;
    for (int i = 0; i < 5; ++i) relative += std::string(200, 'd' + static_cast<char>(i)) + "/";
    std::filesystem::create_directories(dir.path / relative);
    relative += "run.par";
    const std::string quotes(490, '"');  // the longest that the 500 characters of a line hold
    std::string text = readfile(fixture("tiny.par"));
    text.replace(text.find("TITLE = 'Tiny run'"), 18, "TITLE = '" + quotes + "'");
    text.replace(text.find("STAGE = 'Flight'"), 16, "STAGE = '" + quotes + "'");
    writefile(dir.path / relative, text);
    ASSERT_GT(relative.size(), 1011u);
    auto run = runvapron(dir.path, relative + " out.grf");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(readfile(dir.path / relative), text);
    std::istringstream plot(readfile(dir.path / "out.grf"));
    int cut = 0;
    for (std::string line; std::getline(plot, line);) {
        EXPECT_LE(line.size(), 1000u) << line.substr(0, 40);
        if (line.starts_with("text ")) {
            EXPECT_TRUE(line.ends_with("\"")) << line.substr(0, 40);
        }
        if (line.ends_with("...\"")) ++cut;
    }
    // The path, the run title over the time panels and on the listing page and the stage title
    // (each cut to the page), and the listing lines of the two long texts.
    EXPECT_EQ(cut, 6);
}

// A run with stages that have no time step (DT of 0 and below) and a stage after them ends
// normally and numbers every stage. The time stands still over those stages and runs on across
// stages: the last stage goes on from the ten steps of the first.
TEST(Program, StagesWithoutStepsRunThrough) {
    ScratchDir dir;
    std::filesystem::copy_file(fixture("tiny.par"), dir.path / "tiny.par");
    auto run = runvapron(dir.path, "tiny.par");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out.find("FATAL"), std::string::npos) << run.out;
    std::size_t at = 0;
    for (const char* s :
         {"Stage 1: Flight", "Stage 2: No time step", "Stage 3: Backwards", "Stage 4: Again"}) {
        at = run.out.find(s, at);
        EXPECT_NE(at, std::string::npos) << s << "\n" << run.out;
    }
    auto last = run.out.find("Stage 4: Again");
    EXPECT_LT(run.out.find("\n       1E-09 "), last) << run.out;
    EXPECT_NE(run.out.find("\n     1.1E-09 ", last), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\n     1.5E-09 ", last), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("\n     1.6E-09 ", last), std::string::npos) << run.out;
}
