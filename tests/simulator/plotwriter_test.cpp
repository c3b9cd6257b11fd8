#include "simulator/plotwriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "simtest.h"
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
// one there, the plotix beside the program runs; without either, there is none to run. ps2pdf is
// looked for in the directories of PATH alone. Every path is quoted for the shell.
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
        {dir("empty"), "empty", ""},
        {dir("empty"), nullptr, ""},
    };
    // An empty entry of PATH is not the working directory: its plotix is not taken.
    const auto cwd = fs::current_path();
    fs::current_path(root / "onpath");
    for (const auto& c : cases) {
        fs::path exedir = c.exedir ? root / c.exedir : fs::path();
        EXPECT_EQ(plotixprogram(c.path, exedir), c.program) << c.path;
    }
    fs::copy_file(root / "onpath" / "plotix", root / "onpath" / "ps2pdf");
    fs::copy_file(root / "plain file" / "plotix", root / "plain file" / "ps2pdf");
    const std::pair<std::string, std::string> ps2pdfs[] = {
        {dir("plain file") + "::" + dir("onpath"), shellquote(dir("onpath") + "/ps2pdf")},
        {dir("bin 'x' $y") + ":" + dir("plain file"), ""},
        {"::", ""},
        {"", ""},
    };
    for (const auto& [path, found] : ps2pdfs) EXPECT_EQ(ps2pdfprogram(path), found) << path;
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

// A "*" takes the smallest number for which the plot file, its PostScript file (beside it) and
// its PDF file (in the working directory) are all not there; a file whose name is the same for
// every number does not count. The files made for a number passed over are removed again.
TEST(PlotFile, StarTakesTheFirstFreeNumber) {
    fs::path dir = fs::temp_directory_path() / ("plotwriter_" + std::to_string(::getpid()));
    fs::create_directories(dir / "sub");
    fs::create_directories(dir / "d1");
    WorkingDir working(dir);
    // The files there, each with its content: a figure that the run may take for its own.
    const std::map<std::string, std::string> there = {
        {"run1.grf", "x"},    {"run2.grf", "x"}, {"run4.grf", "x"}, {"ps1.ps", "%!"},
        {"pdf1.pdf", "%PDF"}, {"x.pdf", "%PDF"}, {"e.ps", "%!"},    {"e.pdf", "%PDF"}};
    for (const auto& [file, text] : there) writefile(dir / file, text);
    struct Case {
        const char* pattern;
        const char* file;
    };
    const Case cases[] = {
        {"run*.grf", "run3.grf"},
        {"new*.grf", "new1.grf"},
        {"a*b*.grf", "a1b*.grf"},  // only the first star is replaced
        {"plain.grf", "plain.grf"},
        {"ps*.grf", "ps2.grf"},            // the PostScript file of 1 is there
        {"sub/pdf*.grf", "sub/pdf2.grf"},  // the PDF file of 1 is there, in the working directory
        {"d*/x.grf", "d1/x.grf"},          // x.pdf for every number
        {"e.g*", "e.g1"},                  // e.ps and e.pdf for every number
    };
    for (const auto& c : cases) {
        resetsimulator();
        plotopen((dir / c.pattern).string(), "in.par", "Title  with blanks   ");
        plotline("row");
        plotwriter.out.reset();
        EXPECT_EQ(plotwriter.FILE, (dir / c.file).string());
        std::ifstream in(dir / c.file);
        std::string l1, l2, l3;
        std::getline(in, l1), std::getline(in, l2), std::getline(in, l3);
        EXPECT_EQ(l1, "# Plot file for ideal gas simulation");
        EXPECT_EQ(l2, "# Title  with blanks");
        EXPECT_EQ(l3, "row");
    }
    for (const auto& [file, text] : there) EXPECT_EQ(readfile(dir / file), text) << file;
    for (const auto* file : {"ps1.grf", "sub/pdf1.grf", "sub/pdf1.ps"})
        EXPECT_FALSE(fs::exists(dir / file)) << file;
    fs::remove_all(dir);
}

// What others than the run do to a file of its figure in the moment between the run's open of a
// file and its lock.
enum class Act {
    make,     // another run makes the file, empty, and holds it
    letgo,    // the run that made it lets it go, and so removes it, as it is still empty
    replace,  // the file is removed, and another run makes it anew, holds it and writes into it
    remove,   // the file is removed, at every open of it
};

struct WindowStep {
    std::string at;  // the file whose open the step follows
    Act act;
    std::string file{};  // the file it acts on; blank: the same
};

// What another run writes first into a file of its figure that it makes: what the run would take
// for its own.
std::string othertext(const std::string& file) {
    if (file.ends_with(".ps")) return "%!PS of another run\n";
    if (file.ends_with(".pdf")) return "%PDF-1.4 of another run\n";
    return "# Plot file for ideal gas simulation\n# Another run\n";
}

// The other runs of a case: the files they hold, and the steps they take in the run's windows,
// each once but a removal, in their order.
struct OtherRuns {
    std::map<std::string, FileHold> holds;
    std::deque<WindowStep> steps;

    void make(const std::string& file) {
        FileHold hold(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666), file);
        ASSERT_GE(hold.fd, 0) << file;
        ASSERT_EQ(::flock(hold.fd, LOCK_EX | LOCK_NB), 0) << file;
        holds[file] = std::move(hold);
    }
    void step(const std::string& name) {
        if (steps.empty() || steps.front().at != name) return;
        const WindowStep s = steps.front();
        const std::string file = s.file.empty() ? s.at : s.file;
        if (s.act != Act::remove) steps.pop_front();
        if (s.act == Act::make) make(file);
        if (s.act == Act::letgo) holds.erase(file);
        if (s.act == Act::replace || s.act == Act::remove) {
            holds.erase(file);
            ::unlink(file.c_str());
        }
        if (s.act == Act::replace) {
            make(file);
            const std::string text = othertext(file);
            ASSERT_EQ(::write(holds[file].fd, text.data(), text.size()), std::ssize(text));
        }
    }
};

// True when a run holds the file at the name: it is there, and its lock cannot be taken.
bool heldbyarun(const std::string& name) {
    FileHold probe(::open(name.c_str(), O_RDONLY | O_CLOEXEC), {});
    return probe.fd >= 0 && ::flock(probe.fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

// A hold is on the file that its name leads to when the lock is taken: a file that another run lets
// go (and so removes) or that is made anew under its name between the run's open and its lock,
// whether the run opened it as it was, made it or claimed it for a "*", is taken again by its name.
// The run then holds the file under the name and writes into that one, or is refused when another
// run holds the new file; a "*" name moves on to the next number, as it does past a number whose
// PDF file another run holds or makes, and leaves none of the files it made for the numbers it
// passed over. A linked plot file is held through the file it leads to. A name taken away at every
// open is given up after a few tries.
TEST(PlotFileDeathTest, HoldIsOnTheFileUnderItsName) {
    struct Case {
        const char* what;
        std::vector<std::string> others{};  // files that other runs made and hold before the run
        std::vector<WindowStep> window{};
        std::string message{};  // of the refusal; blank: the run goes through
        std::string plotfile = "q.grf";
        std::vector<std::string> held = {"q.grf", "q.ps", "q.pdf"};  // by the run, plot file first
        std::string link{};               // q.grf is a symbolic link to this file
        std::vector<std::string> gone{};  // files the run claimed for a "*" and let go
        std::vector<std::string> dirs{};  // directories there before the run
    };
    const Case cases[] = {
        {"q.grf let go", {"q.grf"}, {{"q.grf", Act::letgo}}},
        {"q.grf made anew", {"q.grf"}, {{"q.grf", Act::replace}}, plotheldby("q.grf", "q*.grf")},
        {"q.ps let go", {"q.ps"}, {{"q.ps", Act::letgo}}},
        {"q.ps made by another run after the first look, then let go",
         {},
         {{"q.grf", Act::make, "q.ps"}, {"q.ps", Act::letgo}}},
        {"q.pdf made by another run after the first look, then made anew",
         {},
         {{"q.grf", Act::make, "q.pdf"}, {"q.pdf", Act::replace}},
         pdfheldby("q.pdf", "q*.grf")},
        {.what = "r1.grf, claimed, made anew",
         .window = {{"r1.grf", Act::replace}},
         .plotfile = "r*.grf",
         .held = {"r2.grf", "r2.ps", "r2.pdf"}},
        {.what = "t.grf, the file of the linked q.grf, let go",
         .others = {"t.grf"},
         .window = {{"q.grf", Act::letgo, "t.grf"}},
         .link = "t.grf"},
        // Runs of one working directory share the PDF file of a number: of three started
        // together, the third finds run1.pdf held and, while it claims number 2, sees the
        // second take run2.pdf.
        {.what = "run1.pdf held, run2.pdf made while runs/c/run2.grf is claimed",
         .others = {"run1.pdf"},
         .window = {{"runs/c/run2.grf", Act::make, "run2.pdf"}},
         .plotfile = "runs/c/run*.grf",
         .held = {"runs/c/run3.grf", "runs/c/run3.ps", "run3.pdf"},
         .gone = {"runs/c/run1.grf", "runs/c/run1.ps", "runs/c/run2.grf", "runs/c/run2.ps"},
         .dirs = {"runs/c"}},
        {.what = "a \"*\" name whose plot file is its PostScript file",
         .message = "Plot file r1.ps would be overwritten by r1.ps.",
         .plotfile = "r*.ps"},
        {.what = "q.grf removed at every open",
         .window = {{"q.grf", Act::remove}},
         .message = plotheldby("q.grf", "q*.grf")},
        // The advice names the part of the plot file's name that the file held takes its name
        // from, and where a "*" numbers another part, says where it must go.
        {.what = "run.pdf held, the plot file in another directory",
         .others = {"run.pdf"},
         .message = pdfheldby("run.pdf", "runs/b/run*.grf"),
         .plotfile = "runs/b/run.grf",
         .dirs = {"runs/b"}},
        {.what = "run.pdf held, a \"*\" in the directory",
         .others = {"run.pdf"},
         .message = "PDF file run.pdf is being written by another run. Its name comes from the "
                    "plot file's name without its directory and extension, where run*/run.grf "
                    "has no \"*\": put the \"*\" there (run1/run*.grf, for instance), or start "
                    "each run from its own directory.",
         .plotfile = "run*/run.grf",
         .gone = {"run1/run.grf", "run1/run.ps"},
         .dirs = {"run1"}},
        {.what = "x.ps held, a \"*\" in the extension",
         .others = {"x.ps"},
         .message = "PostScript file x.ps is being written by another run. Its name comes from "
                    "the plot file's name without its extension, where x.g* has no \"*\": put "
                    "the \"*\" there (x*.g, for instance).",
         .plotfile = "x.g*",
         .gone = {"x.g1"}},
        {.what = "x.pdf held, a \"*\" in the extension",
         .others = {"x.pdf"},
         .message = "PDF file x.pdf is being written by another run. Its name comes from the "
                    "plot file's name without its directory and extension, where x.g* has no "
                    "\"*\": put the \"*\" there (x*.g, for instance), or start each run from "
                    "its own directory.",
         .plotfile = "x.g*",
         .gone = {"x.g1"}},
        // A "*" name whose plot file cannot be made says so at the first number whose files are
        // all free, before it judges another file of that number.
        {.what = "nodir/r*.grf, r1.pdf held",
         .others = {"r1.pdf"},
         .message = "Cannot open plotfile \"nodir/r2.grf\".",
         .plotfile = "nodir/r*.grf"},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        WorkingDir working(dir.path);
        auto run = [&](OtherRuns& others) {
            resetsimulator();
            if (!c.link.empty()) fs::create_symlink(c.link, "q.grf");
            for (const auto& d : c.dirs) fs::create_directories(d);
            for (const auto& file : c.others) others.make(file);
            others.steps.assign(c.window.begin(), c.window.end());
            beforelock = [&](const std::string& name) { others.step(name); };
            plotopen(c.plotfile, "in.par", "Run");
        };
        if (!c.message.empty()) {
            EXPECT_EXIT(
                {
                    dup2(2, 1);
                    OtherRuns others;
                    run(others);
                },
                ::testing::ExitedWithCode(1),
                "^" + literalpattern("*** FATAL ERROR: " + c.message) + "\n$")
                << c.what;
            // The file made anew stays the other run's; the run leaves nothing of its own.
            for (const std::string file : {"q.grf", "q.ps", "q.pdf"}) {
                const bool anew = std::ranges::any_of(
                    c.window, [&](const auto& s) { return s.act == Act::replace && s.at == file; });
                if (anew) {
                    EXPECT_EQ(readfile(file), othertext(file)) << c.what;
                } else {
                    EXPECT_FALSE(fs::exists(fs::symlink_status(file))) << c.what << ": " << file;
                }
            }
            for (const auto& file : c.gone)
                EXPECT_FALSE(fs::exists(file)) << c.what << ": " << file;
            continue;
        }
        OtherRuns others;
        run(others);
        EXPECT_EQ(plotwriter.FILE, c.held[0]) << c.what;
        EXPECT_TRUE(others.steps.empty()) << c.what;
        for (const auto& file : c.held) EXPECT_TRUE(heldbyarun(file)) << c.what << ": " << file;
        for (const auto& file : c.gone) EXPECT_FALSE(fs::exists(file)) << c.what << ": " << file;
        EXPECT_EQ(readfile(c.held[0]), "# Plot file for ideal gas simulation\n# Run\n") << c.what;
        for (const auto& s : c.window)
            if (s.act == Act::replace) {
                EXPECT_EQ(readfile(s.at), othertext(s.at)) << c.what;
            }
        resetsimulator();
    }
}

// What another puts in the place of a file of the figure: a FIFO, whose open for reading or
// writing would wait for its other end, or a regular file of its own.
enum class Put { fifo, foreign };

constexpr std::string_view foreigntext = "notes of someone else\n";  // in a foreign file

// Puts the thing in the place of the file at the name, as another does: by a rename.
void putin(Put put, const std::string& name) {
    const bool made = put == Put::fifo ? ::mkfifo("other", 0600) == 0
                                       : (writefile("other", std::string(foreigntext)), true);
    if (!made || ::rename("other", name.c_str()) != 0) std::exit(3);
}

// The shell commands that put the thing in the place of q.pdf.
std::string putinshell(Put put) {
    return put == Put::fifo
               ? "mkfifo other && mv other q.pdf\n"
               : "echo '" + std::string(foreigntext.substr(0, foreigntext.size() - 1)) +
                     "' > other && mv other q.pdf\n";
}

// A file put in a name of the figure by another is never taken, and no open of it waits. Put
// between the check of the name and an open of it (the read of an existing file's first bytes,
// the look whether it can be written, the making or opening of its hold), or in the place of any
// of the three files before the cut of the plot file, it is refused, and nothing is cut: the files
// of the run before stay as they were; a file that the making of the figure's file finds there is
// judged as one that was there at the check. Nor do the end commands open one: put in the place of
// a file of the figure during the run, or by plotix, it ends the run before the command that would
// open it; put there while ps2pdf runs (which reads and writes through the run's own descriptors),
// it ends the run, a failed ps2pdf's too, and is left as it is. The run ends 0 only with a PDF
// file under the name, and removes what a ps2pdf that made no PDF left in the file it holds. Each
// row runs under an alarm, which kills a run that waits.
TEST(PlotFileDeathTest, AnotherFileInAFigureNameIsNeitherTakenNorWaitedFor) {
    struct Case {
        std::string at;  // the name whose open comes next
        int open;        // before which open of at by the run, from 1; 0: during the run
        std::string message;
        Put put = Put::fifo;
        std::string file{};    // in whose place it comes; blank: at
        bool before = true;    // the files of the run before are there
        std::string plotix{};  // the stand-ins; blank plotix: the thing comes before it
        std::string ps2pdf = "echo '%PDF-1.4 of the figure'";
        bool gone = false;  // q.pdf is removed: what a failed ps2pdf left
    };
    const auto ps2pdffailed = [](const fs::path& dir, std::string_view why) {
        return "Command '" + (dir / "bin/ps2pdf").string() + "' - - < 'q.ps' > 'q.pdf' " +
               std::string(why) + ".";
    };
    const std::string pdfreplaced =
        "PDF file q.pdf was replaced while ps2pdf ran: the figure is not under its name.";
    const std::vector<Case> cases = {
        // Before the read of the first bytes of the run before's files, the hold's open.
        {"q.grf", 1, "Plot file q.grf exists and is not a plot file of vapron."},
        {"q.ps", 1, "PostScript file q.ps exists and is not a PostScript file."},
        {"q.pdf", 1, "PDF file q.pdf exists and is not a PDF file."},
        {"q.grf", 1, "Plot file q.grf exists and is not a plot file of vapron.", Put::foreign},
        {"q.pdf", 1, "PDF file q.pdf exists and is not a PDF file.", Put::foreign},
        // Before the cut of the plot file, in the place of each file of the figure.
        {"q.grf", 2, "Plot file q.grf was replaced while this run checked it."},
        {"q.grf", 2, "PostScript file q.ps was replaced while this run checked it.", Put::fifo,
         "q.ps"},
        {"q.grf", 2, "PDF file q.pdf was replaced while this run checked it.", Put::foreign,
         "q.pdf"},
        // No file there before: before the look whether one can be written, and before the
        // making of the hold, which finds the file put there.
        {"q.grf", 1, "Plot file q.grf exists and is not a plot file of vapron.", Put::foreign, "",
         false},
        {"q.grf", 2, "Plot file q.grf exists and is not a plot file of vapron.", Put::foreign, "",
         false},
        {"q.grf", 2, "Plot file q.grf exists and is not a plot file of vapron.", Put::fifo, "",
         false},
        {"q.ps", 2, "PostScript file q.ps exists and is not a PostScript file.", Put::foreign, "",
         false},
        {"q.ps", 2, "PostScript file q.ps exists and is not a PostScript file.", Put::fifo, "",
         false},
        {"q.pdf", 1, "PDF file q.pdf exists and is not a PDF file.", Put::foreign, "", false},
        {"q.pdf", 2, "PDF file q.pdf exists and is not a PDF file.", Put::foreign, "", false},
        {"q.pdf", 2, "PDF file q.pdf exists and is not a PDF file.", Put::fifo, "", false},
        // During the run, and by plotix.
        {"q.grf", 0, "Plot file q.grf was replaced during the run: plotix not run."},
        {"q.ps", 0, "PostScript file q.ps was replaced during the run: plotix not run."},
        {"q.pdf", 0, "PDF file q.pdf was replaced during the run: plotix not run."},
        {"q.pdf", 0, "PDF file q.pdf was replaced during the run: ps2pdf not run.", Put::fifo, "",
         true, putinshell(Put::fifo)},
        {"q.pdf", 0, "PDF file q.pdf was replaced during the run: ps2pdf not run.", Put::foreign,
         "", true, putinshell(Put::foreign)},
        // By ps2pdf, which then ends well or fails; and a ps2pdf that writes no PDF.
        {"q.pdf", 0, pdfreplaced, Put::fifo, "", true, "true",
         putinshell(Put::fifo) + "echo '%PDF-1.4'"},
        {"q.pdf", 0, pdfreplaced, Put::foreign, "", true, "true",
         putinshell(Put::foreign) + "echo '%PDF-1.4'"},
        {"q.pdf", 0, "<failed>exit status 1; PDF file q.pdf was replaced while it ran", Put::fifo,
         "", true, "true", putinshell(Put::fifo) + "echo '%PDF-1.4'; exit 1"},
        {"q.pdf", 0, "<failed>exit status 1; PDF file q.pdf was replaced while it ran",
         Put::foreign, "", true, "true", putinshell(Put::foreign) + "exit 1"},
        {.at = "q.pdf",
         .open = 0,
         .message = "<wrote>",
         .plotix = "true",
         .ps2pdf = "true",
         .gone = true},
    };
    const std::map<std::string, std::string> before = {
        {"q.grf", "# Plot file for ideal gas simulation\n# The run before\n"},
        {"q.ps", "%!PS of the run before\n"},
        {"q.pdf", "%PDF-1.4 of the run before\n"}};
    for (const auto& c : cases) {
        ScratchDir dir;
        WorkingDir working(dir.path);
        const std::string file = c.file.empty() ? c.at : c.file;
        const std::string what = file + " " + (c.put == Put::fifo ? "FIFO" : "foreign file") +
                                 " at " + c.at + " " + std::to_string(c.open) + ": " + c.message;
        if (c.before)
            for (const auto& [name, text] : before) writefile(name, text);
        writestandins("bin", "touch plotix.ran\n" + c.plotix, "touch ps2pdf.ran\n" + c.ps2pdf);
        std::string message = c.message;
        if (message == "<wrote>")
            message = ps2pdffailed(dir.path, "wrote no PDF file; the unfinished q.pdf was removed");
        if (message.starts_with("<failed>"))
            message = ps2pdffailed(dir.path, "failed with " + message.substr(8));
        EXPECT_EXIT(
            {
                dup2(2, 1);
                ::alarm(10);
                ::setenv("PATH", (dir.path.string() + "/bin:/usr/bin:/bin").c_str(), 1);
                resetsimulator();
                int opens = 0;
                beforeopen = [&](const std::string& name) {
                    if (name == c.at && ++opens == c.open) putin(c.put, file);
                };
                plotopen("q.grf", "in.par", "Run");
                plotwriter.out.reset();
                if (c.open == 0 && c.plotix.empty()) putin(c.put, file);
                plotcommands();
                std::exit(0);
            },
            ::testing::ExitedWithCode(1),
            "^" + literalpattern("*** FATAL ERROR: " + message) + "\n$")
            << what;
        if (c.gone) {
            EXPECT_FALSE(fs::exists(fs::symlink_status(file))) << what;
        } else if (c.put == Put::fifo) {
            EXPECT_TRUE(fs::is_fifo(file)) << what;
        } else {
            EXPECT_EQ(readfile(file), foreigntext) << what;
        }
        // Refused before the cut, the run leaves the files there as they were, and no file of
        // its own.
        for (const auto& name : {"q.grf", "q.ps", "q.pdf"}) {
            if (c.open == 0 || name == file) continue;
            if (c.before) {
                EXPECT_EQ(readfile(name), before.at(name)) << what << ": " << name;
            } else {
                EXPECT_FALSE(fs::exists(name)) << what << ": " << name;
            }
        }
        EXPECT_EQ(fs::exists("plotix.ran"), !c.plotix.empty()) << what;
        EXPECT_EQ(fs::exists("ps2pdf.ran"), c.plotix == "true") << what;
    }
}

// A run ends 0 only with its figure under its three names: the PDF file that ps2pdf wrote through
// the descriptor that holds it, from the PostScript file that it read through its own, which is
// the one plotix wrote under the name.
TEST(PlotFileDeathTest, StatusZeroOnlyWithTheFigureUnderItsNames) {
    ScratchDir dir;
    WorkingDir working(dir.path);
    writestandins("bin", "echo '%!PS of the figure' > q.ps",
                  "[ \"$*\" = '- -' ] && read -r ps && echo \"%PDF from $ps\"");
    EXPECT_EXIT(
        {
            ::alarm(10);
            ::setenv("PATH", (dir.path.string() + "/bin:/usr/bin:/bin").c_str(), 1);
            resetsimulator();
            plotopen("q.grf", "in.par", "Run");
            plotwriter.out.reset();
            plotcommands();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(readfile("q.pdf"), "%PDF from %!PS of the figure\n");
}

// The plot commands that plotfinish writes for a run of a panel for each unit after the first
// (at most 63), the stages given (entry 0 the run) and 1 s long.
std::vector<std::string> endcommands(const fs::path& dir, const std::vector<std::string>& units,
                                     const std::vector<PlotStage>& stages) {
    resetsimulator();
    const std::vector<std::string> flines = {"-"}, totals;
    static const bool nozero[64] = {};  // no panel with a zero line
    PlotSummary summary{units, {nozero, units.size()}, 0, 0, 0, 0, stages, 1, 1, "in.par", flines,
                        totals};
    WorkingDir working(dir);
    plotopen((dir / "run.grf").string(), "in.par", "Run");
    plotfinish(summary);
    std::ifstream in(dir / "run.grf");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The lines of the commands that begin with the text.
std::vector<std::string> starting(const std::vector<std::string>& lines, std::string_view text) {
    std::vector<std::string> found;
    for (const auto& line : lines)
        if (line.starts_with(text)) found.push_back(line);
    return found;
}

// The layout of the time panels and the run title and a two-line stage title over the top panel.
// The layout leaves plotix's default gap of a fifth of a cell below each panel while the time
// numbers fit in it a quarter of their size clear of the frame of the panel below, up to 11
// rows; from 12 rows on it leaves the hundredths of a cell they need. The titles stand at parts
// of the top panel's height for two to seven rows of panels, as high as with two rows for one row
// (whose parts would put the title above the page) and as with seven rows for more (whose parts
// would put the two lines of the stage title on each other): there a factor follows the part,
// and in a layout of another gap the part is written of that layout's panel, to four decimals
// rounded up. Seven rows' panel is 520/7 points high, 14 rows' panel in a gap of 0.24 is
// 650/14 * 0.76 points: the titles stand 0.05, 0.15 and 0.35 times 520/7 points above it,
// 0.10526, 0.31579 and 0.73684 of its height.
TEST(PlotFile, TitlesAndGapsSuitTheRows) {
    fs::path dir = fs::temp_directory_path() / ("plotheader_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    struct Case {
        int rows;
        const char* ygap;
        const char *lower, *upper, *run;
    };
    const Case cases[] = {
        {1, "", "0.05*(ploty1-ploty0)*1/2", "0.15*(ploty1-ploty0)*1/2", "0.35*(ploty1-ploty0)*1/2"},
        {2, "", "0.05*(ploty1-ploty0)", "0.15*(ploty1-ploty0)", "0.35*(ploty1-ploty0)"},
        {6, "", "0.05*(ploty1-ploty0)", "0.15*(ploty1-ploty0)", "0.35*(ploty1-ploty0)"},
        {7, "", "0.05*(ploty1-ploty0)", "0.15*(ploty1-ploty0)", "0.35*(ploty1-ploty0)"},
        {8, "", "0.05*(ploty1-ploty0)*8/7", "0.15*(ploty1-ploty0)*8/7", "0.35*(ploty1-ploty0)*8/7"},
        {11, "", "0.05*(ploty1-ploty0)*11/7", "0.15*(ploty1-ploty0)*11/7",
         "0.35*(ploty1-ploty0)*11/7"},
        {12, " ygap=0.22", "0.0880*(ploty1-ploty0)", "0.2638*(ploty1-ploty0)",
         "0.6154*(ploty1-ploty0)"},
        {13, " ygap=0.23", "0.0965*(ploty1-ploty0)", "0.2895*(ploty1-ploty0)",
         "0.6754*(ploty1-ploty0)"},
        {14, " ygap=0.24", "0.1053*(ploty1-ploty0)", "0.3158*(ploty1-ploty0)",
         "0.7369*(ploty1-ploty0)"},
        {18, " ygap=0.31", "0.1491*(ploty1-ploty0)", "0.4473*(ploty1-ploty0)",
         "1.0435*(ploty1-ploty0)"},
    };
    const std::vector<PlotStage> stages = {{"Run", 0, 0}, {"Heat@/up", 0, 1}};
    for (const auto& c : cases) {
        std::vector<std::string> units(1 + static_cast<std::size_t>(c.rows), "T [K]");
        const auto lines = endcommands(dir, units, stages);
        const std::vector<std::string> layout = {
            "layout x0=-325 y0=-350 y1=300 rows=" + std::to_string(c.rows) + c.ygap};
        EXPECT_EQ(starting(lines, "layout x0=-325"), layout) << c.rows << " rows";
        const std::vector<std::string> want = {
            "text   5.0000E-01 ploty1+" + std::string(c.run) + " \"Run\"",
            "text   5.0000E-01 ploty1+" + std::string(c.upper) + " \"Heat\"",
            "text   5.0000E-01 ploty1+" + std::string(c.lower) + " \"up\"",
        };
        EXPECT_EQ(starting(lines, "text   5.0000E-01 ploty1+"), want) << c.rows << " rows";
    }
    fs::remove_all(dir);
}

// The lines of two stage titles over seven rows of panels, 520/7 points high: the lower lines
// 0.05 of that above the top panel, the upper ones 0.15, where nothing comes closer than 0.7 pt
// (a tenth of their size) below them or a quarter of their size beside them. Two plain lines of a
// title stand 0.9 pt apart. A superscript "2" (its top 6.85 pt over the lower line's base line at
// 3.71) under a "g" (1.53 pt below its base line) brings them closer: the upper lines rise to
// 12.79 pt, 0.1722 of the panel. A line that reaches left of the panel, over its y numbers, whose
// highest may hold a superscript 4.40 pt above the panel, raises the lower lines to 5.10 pt. Two
// long lines side by side, the first stage's centred 95 points left of the page centre and the
// second's 135 points right of it, both past the middle (20) between them, each end 0.875 pt
// before it: an "n" of 7 points advances 3.892, with 0.49 before and 0.483 after its ink, "..."
// 5.838 with 0.609 after it; 57 "n" and "..." fit on each side. A long line beside a short one
// reaches past the middle, into the room the short one leaves.
TEST(PlotFile, StageTitleLinesStandClear) {
    fs::path dir = fs::temp_directory_path() / ("plotstages_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string n57(57, 'n'), n60(60, 'n'), n70(70, 'n'), n20(20, 'n');
    const std::string at = "0.05*(ploty1-ploty0)", above = "0.15*(ploty1-ploty0)";
    struct Case {
        std::string first, second;  // the stage titles
        double middle;              // the time at which the first stage ends
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"Heat@/up",
         "Cool@/down",
         0.5,
         {above + " \"Heat\"", at + " \"up\"", above + " \"Cool\"", at + " \"down\""}},
        {"Heating by a strong bath@/and x@^2@N",
         "Cool",
         0.5,
         {"0.1722*(ploty1-ploty0) \"Heating by a strong bath\"", at + " \"and x@^2@N\"",
          at + " \"Cool\""}},
        {"One@/" + n60,
         "Two@/" + n60,
         0.5,
         {above + " \"One\"", at + " \"" + n57 + "...\"", above + " \"Two\"",
          at + " \"" + n57 + "...\""}},
        {"Heat@/up",
         "Cool@/" + n70,
         0.5,
         {above + " \"Heat\"", at + " \"up\"", above + " \"Cool\"", at + " \"" + n70 + "\""}},
        {"Up@/" + n20,
         "Down",
         0.1,
         {above + " \"Up\"", "0.0687*(ploty1-ploty0) \"" + n20 + "\"",
          "0.0687*(ploty1-ploty0) \"Down\""}},
    };
    const std::vector<std::string> units(8, "T [K]");
    for (const auto& c : cases) {
        const std::vector<PlotStage> stages = {
            {"Run", 0, 0}, {c.first, 0, c.middle}, {c.second, 0, 1}};
        const auto lines = endcommands(dir, units, stages);
        std::vector<std::string> texts;
        for (const auto& line : lines) {
            auto y = line.find(" ploty1+");
            if (line.starts_with("text ") && line.find("\"Run\"") == std::string::npos &&
                y != std::string::npos)
                texts.push_back(line.substr(y + 8));
        }
        EXPECT_EQ(texts, c.lines) << c.first << " | " << c.second;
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
        WorkingDir working(dir);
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
