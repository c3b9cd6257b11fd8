#include "simulator/plotwriter.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <utility>

#include "simulator/console.h"
#include "simulator/format.h"
#include "simulator/reader.h"
#include "simulator/state.h"
#include "simulator/textwidth.h"

namespace sim {

std::string plotquote(std::string_view text) {
    std::string q = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') q += '\\';
        q += c;
    }
    return q + '"';
}

std::string shellquote(std::string_view name) {
    std::string q = "'";
    if (!name.empty() && name[0] == '-') q += "./";
    for (char c : name) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

EndFiles endfiles(std::string_view plotfile) {
    EndFiles files;
    // The name as plotix sees it; a leading "-" would make it an option.
    std::string arg(plotfile);
    if (arg.starts_with('-')) arg.insert(0, "./");
    auto dot = arg.rfind('.');
    auto slash = arg.rfind('/');
    // plotix adds ".grf" to a name without a "." after its last "/", and cuts a long one.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        files.reason = "no \".\" after the last \"/\" of the plot file's name";
        return files;
    }
    if (arg.size() > plotixnamelen) {
        files.reason = arg.size() > plotfile.size()
                           ? "the plot file's name with the \"./\" put before its leading \"-\" "
                             "is longer than 200 characters"
                           : "the plot file's name is longer than 200 characters";
        return files;
    }
    files.psfile = arg.substr(0, dot + 1) + "ps";
    files.plotarg = std::move(arg);
    auto last = files.psfile.rfind('/');
    std::string_view name = files.psfile;
    if (last != std::string::npos) name.remove_prefix(last + 1);
    name.remove_suffix(2);
    files.pdffile = std::string(name) + "pdf";
    return files;
}

// True when a file of the name is there, a symbolic link too, also one that points nowhere.
static bool named(const std::string& name) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(name, ec));
}

// The plot-file name for the number k in place of the first "*" of plotfile.
static std::string numbered(std::string_view plotfile, std::size_t star, long long k) {
    return std::string(plotfile.substr(0, star)) + plain(k) +
           std::string(plotfile.substr(star + 1));
}

// The files of the figure of a plot file, by their place among the holds: the plot file, the
// PostScript file and the PDF file of the end commands; the last two blank when plotix would read
// another file under the plot file's name.
using FigureNames = std::array<std::string, figurefiles>;

static FigureNames figurenames(const std::string& file) {
    auto ends = endfiles(file);
    return {file, std::move(ends.psfile), std::move(ends.pdffile)};
}

// The files of the figure for the number k in place of the first "*" of plotfile that the number
// names: blank for one whose name is the same for every number (the PDF file of a "*" before the
// last "/", the PostScript and PDF files of a "*" after the last "."), which no number frees.
static FigureNames numberedfigure(std::string_view plotfile, std::size_t star, long long k) {
    auto names = figurenames(numbered(plotfile, star, k));
    const auto other = figurenames(numbered(plotfile, star, 0));
    for (int which = psfigure; which < figurefiles; ++which)
        if (names[which] == other[which]) names[which].clear();
    return names;
}

// True when one of the files of the figure named (blank names aside) is there.
static bool anynamed(const FigureNames& names) {
    return std::ranges::any_of(names, [](const auto& n) { return !n.empty() && named(n); });
}

// The plot-file name for a "*" in plotfile: the smallest number whose files of the figure all
// name no file yet.
static std::string freename(std::string_view plotfile) {
    auto star = plotfile.find('*');
    if (star == std::string_view::npos) return std::string(plotfile);
    for (long long k = 1;; ++k)
        if (const auto names = numberedfigure(plotfile, star, k); !anynamed(names))
            return names[plotfigure];
}

constexpr std::size_t plotlinelen = 1000;    // longest line the plot program reads whole
constexpr std::string_view cutmark = "...";  // ends a text cut to fit its line

// True when the two names are one file that exists.
static bool samefile(std::string_view a, std::string_view b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec);
}

// True when the two names, which need not exist yet, would be one file: the same name, or names
// of one existing file.
static bool wouldbesame(std::string_view a, std::string_view b) {
    std::error_code ec;
    auto ca = std::filesystem::weakly_canonical(a, ec);
    if (ec) return samefile(a, b);
    auto cb = std::filesystem::weakly_canonical(b, ec);
    return ec ? samefile(a, b) : ca == cb;
}

// A failed write must not pass for a plot file that is whole.
[[noreturn]] static void writefailure() {
    fatmsg("Cannot write plotfile \"" + plotwriter.FILE + "\".");
}

// Refuses a plot file that would replace the parameter file, directly or through the files that
// the commands run at the end write, one that those commands would write over, and a PostScript
// file that ps2pdf would write over as it reads it.
static void guardfiles(const std::string& file, std::string_view infile) {
    auto overwritten = [&](const std::string& written) {
        fatmsg("Parameter file " + std::string(infile) + " would be overwritten by " + written +
               ".");
    };
    if (samefile(file, infile)) overwritten(file);
    auto ends = endfiles(file);
    for (const auto& written : {ends.psfile, ends.pdffile}) {
        if (written.empty()) continue;
        if (samefile(written, infile)) overwritten(written);
        if (wouldbesame(written, file))
            fatmsg("Plot file " + file + " would be overwritten by " + written + ".");
    }
    if (!ends.pdffile.empty() && wouldbesame(ends.pdffile, ends.psfile))
        fatmsg("PostScript file " + ends.psfile + " would be overwritten by " + ends.pdffile + ".");
}

// Ends the program when plotix would read another file under the plot file's name: the run
// would make no figure.
static void needplotixname(const EndFiles& files) {
    if (files.plotarg.empty()) fatmsg("plotix not run: " + std::string(files.reason) + ".");
}

// Refuses a plot-file name that plotix refuses, one with a control character (a code below 32,
// the tab too), or under which it would read another file, before the run makes a plot file
// that no command could turn into a figure. The message gives a control character in octal.
static void guardname(const std::string& file) {
    auto bad = std::find_if(file.begin(), file.end(),
                            [](char c) { return static_cast<unsigned char>(c) < ' '; });
    if (bad == file.end()) return needplotixname(endfiles(file));
    std::string code = "\\000";
    for (int k = 3, c = static_cast<unsigned char>(*bad); k > 0; --k, c >>= 3)
        code[k] = static_cast<char>('0' + (c & 7));
    fatmsg("plotix not run: the plot file's name holds the control character " + code + ".");
}

// The files of the figure as the messages name them, how a file of each kind begins when it is the
// run's own (the plot file vapron writes, PostScript that plotix replaces, a PDF file) and what one
// that does not is said not to be.
struct FigureKind {
    std::string_view name, head, notown;
};
constexpr std::string_view plotheadline = "# Plot file for ideal gas simulation\n";
constexpr std::string_view plothead = plotheadline.substr(0, plotheadline.size() - 1);
constexpr std::string_view pdfhead = "%PDF";  // how every PDF file begins
constexpr FigureKind figurekinds[figurefiles] = {
    {"Plot file", plotheadline, "a plot file of vapron"},
    {"PostScript file", "%!", "a PostScript file"},
    {"PDF file", pdfhead, "a PDF file"},
};

// The file of the figure which under the name, as a message names it: "PDF file run.pdf".
static std::string figurefile(FigureFile which, std::string_view name) {
    return std::string(figurekinds[which].name) + " " + std::string(name);
}

// Whose a file at a name of the figure is, as its kind and its start show it.
enum class Owner { ours, others, unreadable, device };

// Whose a file of the status is by its kind alone: a regular file may be the run's own, a device
// and anything else (a directory, a FIFO, whose reader would be waited for) are not.
static Owner filekind(const struct stat& st) {
    if (S_ISREG(st.st_mode)) return Owner::ours;
    return S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? Owner::device : Owner::others;
}

// Whose the file open on fd is, of the kind that begins with head: the run's own when it is a
// regular file that is empty (a run stopped before its first line; there is nothing to lose) or
// begins with head, unreadable when it cannot be read. The first bytes are read where they lie,
// the descriptor's offset left as it was.
static Owner judgeopen(int fd, std::string_view head) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return Owner::unreadable;
    if (filekind(st) != Owner::ours) return filekind(st);
    if (st.st_size == 0) return Owner::ours;
    std::string start(head.size(), '\0');
    std::size_t got = 0;
    while (got < start.size()) {
        const ssize_t n =
            ::pread(fd, start.data() + got, start.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Owner::unreadable;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got == start.size() && start == head ? Owner::ours : Owner::others;
}

// Whose the file at the name is, by its status alone when it is no regular file, which is never
// opened: the run's own when none is there (the checks of the writes say why one cannot be made);
// a device; someone else's (a directory, a FIFO, whose reader would be waited for). A regular
// file is opened without waiting and judged by judgeopen: the file opened is looked at again,
// since another (a FIFO) may have taken the name in between.
static Owner owner(const std::string& name, std::string_view head) {
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0) return Owner::ours;
    if (filekind(st) != Owner::ours) return filekind(st);
    if (beforeopen) beforeopen(name);
    const FileHold file(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC), {});
    if (file.fd < 0) return errno == ENOENT ? Owner::ours : Owner::unreadable;
    return judgeopen(file.fd, head);
}

// Ends the program when who, what was found at the name of the file of the figure which, is not
// the run's own: the file is not the run's to replace.
static void needours(FigureFile which, const std::string& name, Owner who) {
    const std::string file = figurefile(which, name);
    if (who == Owner::unreadable) fatmsg(file + " exists and cannot be read.");
    if (who == Owner::device) fatmsg(file + " is a device, not a regular file.");
    if (who == Owner::others)
        fatmsg(file + " exists and is not " + std::string(figurekinds[which].notown) + ".");
}

// True when the run holds the file already, under another of its names (a link).
static bool heldalready(const struct stat& file) {
    for (const auto& hold : plotwriter.holds) {
        struct stat held {};
        if (hold.fd >= 0 && ::fstat(hold.fd, &held) == 0 && held.st_dev == file.st_dev &&
            held.st_ino == file.st_ino)
            return true;
    }
    return false;
}

// True when the name leads to a file that the run holds already: the hold judged it.
static bool heldunder(const std::string& name) {
    struct stat there {};
    return ::stat(name.c_str(), &there) == 0 && heldalready(there);
}

// Ends the program when the file at the name, the file of the figure which, is not the run's own,
// unless the run holds it (and so has judged it).
static void needowner(FigureFile which, const std::string& name) {
    if (!heldunder(name)) needours(which, name, owner(name, figurekinds[which].head));
}

// Refuses, before the run, an existing plot file that vapron did not write (its first line is
// not vapron's) and an existing PDF file of the end commands that is no PDF file, a device as
// either: the run replaces only its own files, and only regular files.
static void guardowners(const std::string& file) {
    needowner(plotfigure, file);
    auto pdf = endfiles(file).pdffile;
    if (!pdf.empty()) needowner(pdffigure, pdf);
}

// Where the name leads through the symbolic links it is: the name of the file that a write under
// it makes. Blank when the links cannot be followed (one cannot be read, or they go round).
static std::string linktarget(const std::string& name) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target = name;
    for (int links = 0; fs::is_symlink(fs::symlink_status(target, ec)); ++links) {
        fs::path to = fs::read_symlink(target, ec);
        if (ec || links == 40) return {};
        target = to.is_absolute() ? to : target.parent_path() / to;
    }
    return target.string();
}

// True when a file can be written under the name: one that the run holds, an existing one that
// opens for writing, or a new one whose directory (where a symbolic link of the name points) lets
// it be made.
static bool writable(const std::string& name) {
    namespace fs = std::filesystem;
    if (heldunder(name)) return true;
    if (beforeopen) beforeopen(name);
    const int fd = ::open(name.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    if (errno != ENOENT) return false;
    const std::string target = linktarget(name);
    if (target.empty()) return false;
    fs::path dir = fs::path(target).parent_path();
    if (dir.empty()) dir = ".";
    std::error_code ec;
    return fs::is_directory(dir, ec) && ::access(dir.c_str(), W_OK | X_OK) == 0;
}

// Ends the program: the file of the figure which cannot be written (made or opened for writing)
// under the name.
[[noreturn]] static void cannotwrite(FigureFile which, const std::string& name) {
    if (which == plotfigure) fatmsg("Cannot open plotfile \"" + name + "\".");
    fatmsg(figurefile(which, name) + " cannot be written.");
}

// Refuses, before the run, a plot file that cannot be opened for writing, a PostScript file
// that plotix would not write (one there that it does not take for PostScript: not beginning
// with "%!", not readable; a directory, a FIFO it would wait on, a device) and a PostScript or PDF
// file that cannot be written: the end commands would fail on them after the run had replaced the
// plot file.
static void guardendfiles(const std::string& file) {
    if (!writable(file)) cannotwrite(plotfigure, file);
    const auto ends = endfiles(file);
    if (ends.plotarg.empty()) return;
    needowner(psfigure, ends.psfile);
    if (!writable(ends.psfile)) cannotwrite(psfigure, ends.psfile);
    if (!writable(ends.pdffile)) cannotwrite(pdffigure, ends.pdffile);
}

// Lets the hold go: removes the file the run made to hold it when it is still empty and still
// there under its name, then closes the descriptor.
static void letgo(FileHold& hold) {
    if (hold.fd < 0) return;
    struct stat held {};
    struct stat there {};
    if (!hold.made.empty() && ::fstat(hold.fd, &held) == 0 && held.st_size == 0 &&
        ::lstat(hold.made.c_str(), &there) == 0 && there.st_dev == held.st_dev &&
        there.st_ino == held.st_ino)
        ::unlink(hold.made.c_str());
    ::close(hold.fd);
    hold.fd = -1;
    hold.made.clear();
}

FileHold& FileHold::operator=(FileHold&& other) noexcept {
    if (this != &other) {
        letgo(*this);
        fd = std::exchange(other.fd, -1);
        made = std::move(other.made);
    }
    return *this;
}

FileHold::~FileHold() { letgo(*this); }

// A hold opens its file for reading too: the run reads the first bytes of a file it did not make
// through the hold, and ps2pdf reads the PostScript file through it. Opened so, a FIFO does not
// wait for its other end either.
constexpr int holdflags = O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// What came of taking the hold of a regular file of the figure opened by its name.
enum class Taken {
    held,     // the run holds the file
    refused,  // another run holds it
    moved,    // the name no longer leads to the file: it was removed or replaced after the open
    twice,    // the run holds the file already, under another name of the figure
};

// True when the name leads to the file open on fd, through its symbolic links as the open went.
static bool undername(const std::string& name, int fd) {
    struct stat there {};
    struct stat opened {};
    return ::stat(name.c_str(), &there) == 0 && ::fstat(fd, &opened) == 0 &&
           there.st_dev == opened.st_dev && there.st_ino == opened.st_ino;
}

// Ends the program: another file has taken the place of the file of the figure which under the
// name (a FIFO, whose open would wait; a file of someone else's), when, as when says, the run
// checked it or a command that reads or writes it would run, or has run.
[[noreturn]] static void replaced(FigureFile which, const std::string& name,
                                  std::string_view when) {
    fatmsg(figurefile(which, name) + " was replaced " + std::string(when) + ".");
}

// Ends the program, through replaced, when a file of the figure that the run holds is no longer
// under its name.
static void needfigureunder(const FigureNames& names, std::string_view when) {
    for (int which = plotfigure; which < figurefiles; ++which) {
        const int fd = plotwriter.holds[which].fd;
        if (fd < 0 || !undername(names[which], fd))
            replaced(static_cast<FigureFile>(which), names[which], when);
    }
}

// Takes the lock of the regular file open on held, opened by the name, for the hold of a file of
// the figure. A run lets a file go by removing it (when it made it and left it empty) before it
// gives up the lock, so a lock taken in between is on a file that no name leads to: the name is
// looked at again once the lock is taken, and a file no longer under it is let go, as one that
// another run holds is. A file that this run made is then not its own to remove.
static Taken takehold(FileHold& hold, FileHold held, const std::string& name) {
    struct stat st {};
    if (::fstat(held.fd, &st) == 0 && heldalready(st)) {
        held.made.clear();
        return Taken::twice;
    }
    if (beforelock) beforelock(name);
    const bool taken = ::flock(held.fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
    if (!taken || !undername(name, held.fd)) {
        held.made.clear();
        return taken ? Taken::moved : Taken::refused;
    }
    hold = std::move(held);
    return Taken::held;
}

constexpr int holdtries = 10;  // opens of a name whose file is taken away each time before its lock

// What keeps runs apart on a file of the figure that another run is writing, for a run of the plot
// file named plotfile as given ("*" and all) that took the name file. Each file's name comes from
// a part of the plot file's name: the plot file from all of it, the PostScript file from the name
// without its extension, the PDF file (written into the working directory) from the name without
// its directory and extension. The advice gives a name that differs there, a "*" put into that
// part, after this run's directory and with any "*" out of its last part: a "*" elsewhere (in the
// directory, in the extension) numbers another part, which the message says.
static std::string clashadvice(FigureFile which, std::string_view plotfile,
                               const std::string& file) {
    const auto slash = file.rfind('/') + 1;  // 0 without one
    std::string last(plotfile.substr(plotfile.rfind('/') + 1));
    std::erase(last, '*');
    last.insert(std::min(last.rfind('.'), last.size()), "*");
    const std::string example = file.substr(0, slash) + last;
    const auto star = plotfile.find('*');
    const bool misplaced =
        star != std::string_view::npos && numberedfigure(plotfile, star, 1)[which].empty();
    constexpr std::string_view part[figurefiles] = {
        "", "Its name comes from the plot file's name without its extension",
        "Its name comes from the plot file's name without its directory and extension"};
    std::string advice(part[which]);
    if (which == plotfigure)
        advice = "Give each run its own plot file name (" + example +
                 ", for instance, whose \"*\" takes a free number)";
    else if (misplaced)
        advice += ", where " + std::string(plotfile) + " has no \"*\": put the \"*\" there (" +
                  example + ", for instance)";
    else
        advice += ": give each run a plot file name that differs there (" + example +
                  ", for instance, whose \"*\" takes a free number)";
    if (which == pdffigure) advice += ", or start each run from its own directory";
    return advice + ".";
}

// The plot file of a run: its name as given ("*" and all) and the name it took.
struct PlotNames {
    std::string_view given;
    const std::string& file;
};

// True when a file is at the name, the file of the figure which. Ends the program when it is no
// regular file (a device, a directory, a FIFO), which is not opened.
static bool regularthere(FigureFile which, const std::string& name) {
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0) return errno != ENOENT;
    needours(which, name, filekind(st));
    return true;
}

// Holds a file of the figure under the name by an advisory lock that the run keeps from before it
// cuts or replaces any file of the figure until ps2pdf has returned; a file that another run holds
// ends this run before it writes anything, with the kind of file in the message and what keeps
// runs apart on it. With create a missing file is made, empty: the one file the run may remove. A
// file there (also one that another has put at the name after the checks, which the making finds)
// is opened as it is, without waiting, and held only when it is a regular file that is the run's
// own by its first bytes: anything else ends the program, as the checks would have. A file removed
// or replaced under the name before its lock is taken is opened again by the name (a file removed
// is then missing), and a name whose file is taken away at every open ends the run as one that
// another run holds. Without create, a file that is missing or cannot be opened is left to the
// checks, which say why; with create, every name ends up held or the run ends.
static void holdfile(FigureFile which, const std::string& name, const PlotNames& plot,
                     bool create) {
    auto& hold = plotwriter.holds[which];
    if (hold.fd >= 0 || name.empty()) return;
    for (int tries = 0; tries < holdtries; ++tries) {
        FileHold held;
        if (create) {
            // Made where a symbolic link of the name leads, which the making does not follow.
            const std::string target = linktarget(name);
            if (target.empty()) cannotwrite(which, name);
            if (beforeopen) beforeopen(name);
            held = FileHold(::open(target.c_str(), holdflags | O_CREAT | O_EXCL, 0666), target);
            if (held.fd < 0 && errno != EEXIST) cannotwrite(which, name);
        }
        if (held.fd < 0) {
            if (!regularthere(which, name)) {
                if (create) continue;
                return;
            }
            if (beforeopen) beforeopen(name);
            held = FileHold(::open(name.c_str(), holdflags), {});
            if (held.fd < 0 && errno == ENOENT && create) continue;
            if (held.fd < 0 && errno == EISDIR) needours(which, name, Owner::others);
            if (held.fd < 0 && !create) return;
            if (held.fd < 0) cannotwrite(which, name);
            // Judged before the lock by its kind alone: a FIFO or a device is no file to lock.
            struct stat st {};
            if (::fstat(held.fd, &st) == 0) needours(which, name, filekind(st));
        }
        const bool made = !held.made.empty();
        const Taken taken = takehold(hold, std::move(held), name);
        if (taken == Taken::twice) replaced(which, name, "while this run checked it");
        if (taken == Taken::held) {
            if (!made) needours(which, name, judgeopen(hold.fd, figurekinds[which].head));
            return;
        }
        if (taken == Taken::refused) break;
    }
    fatmsg(figurefile(which, name) + " is being written by another run. " +
           clashadvice(which, plot.given, plot.file));
}

// Holds the files of the figure of the plot file: the plot file, the PostScript file and the
// PDF file of the end commands; with create, those that are missing are made.
static void holdfigure(const PlotNames& plot, bool create) {
    const auto names = figurenames(plot.file);
    for (int which = plotfigure; which < figurefiles; ++which)
        holdfile(static_cast<FigureFile>(which), names[which], plot, create);
}

// Claims the files of the figure named (blank names aside) for a number of a "*": makes each
// and holds it. Returns false, before it makes any, when one of them is there already, and, once
// it has let go of what it claimed (which removes the files it made), when one is made meanwhile,
// or another run holds it or takes it away from under its name before its lock. A plot file that
// cannot be made for another reason (its directory missing or not to be written) ends the program
// with that, before any other file of the number is judged; a PostScript or PDF file that cannot
// ends the claim with the files claimed so far: the number is taken, and the checks say why.
static bool claimfigure(const FigureNames& names) {
    auto& holds = plotwriter.holds;
    if (anynamed(names)) return false;
    for (int which = plotfigure; which < figurefiles; ++which) {
        const std::string& name = names[which];
        if (name.empty() || heldunder(name)) continue;
        if (beforeopen) beforeopen(name);
        const int fd = ::open(name.c_str(), holdflags | O_CREAT | O_EXCL, 0666);
        if (fd < 0 && errno != EEXIST) {
            if (which == plotfigure) cannotwrite(plotfigure, name);
            return true;
        }
        if (fd < 0 || takehold(holds[which], FileHold(fd, name), name) != Taken::held) {
            holds = {};
            return false;
        }
    }
    return true;
}

// The plot file's name: plotfile, or for a "*" in it the smallest number whose plot file,
// PostScript file and PDF file name no file yet, which are claimed by making them and holding
// them, so that a run that chooses at the same time takes another number, also one of another
// directory whose PDF file would be the same. A number one of whose files another run holds, or
// takes away from under the name before its lock, is left for the next.
static std::string claimname(std::string_view plotfile) {
    auto star = plotfile.find('*');
    if (star == std::string_view::npos) return std::string(plotfile);
    for (long long k = 1;; ++k)
        if (const auto names = numberedfigure(plotfile, star, k); claimfigure(names))
            return names[plotfigure];
}

// The stream of the plot file, cut to nothing through the descriptor that holds it, never opened
// by the name again, when each name of the figure still leads to the file that the run holds and
// judged under it. Ends the program before anything is cut when another file has taken one of the
// names (a FIFO, whose open would wait; a file of someone else's): the files of the run before
// stay as they were.
static PlotStream cutplotfile(const FigureNames& names) {
    if (beforeopen) beforeopen(names[plotfigure]);
    needfigureunder(names, "while this run checked it");
    int fd = ::fcntl(plotwriter.holds[plotfigure].fd, F_DUPFD_CLOEXEC, 0);
    if (fd >= 0 && ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        fd = -1;
    }
    std::FILE* const file = fd < 0 ? nullptr : ::fdopen(fd, "w");
    if (!file) {
        if (fd >= 0) ::close(fd);
        cannotwrite(plotfigure, names[plotfigure]);
    }
    return PlotStream(file);
}

void checkplotname(std::string_view plotfile, std::string_view infile) {
    const std::string file = freename(trimright(plotfile));
    guardfiles(file, infile);
    guardname(file);
}

void plotopen(std::string_view plotfile, std::string_view infile, std::string_view title) {
    auto& pw = plotwriter;
    pw.FILE = claimname(trimright(plotfile));
    guardfiles(pw.FILE, infile);
    guardname(pw.FILE);
    // An existing file is held before its start is judged: a run that has just cut it holds it.
    const PlotNames names{trimright(plotfile), pw.FILE};
    holdfigure(names, false);
    guardowners(pw.FILE);
    guardendfiles(pw.FILE);
    holdfigure(names, true);
    pw.out = cutplotfile(figurenames(pw.FILE));
    plotline(plothead);
    plotline("# " + std::string(trimright(title)));
    // A run stopped early leaves a plot file that the next run knows as its own.
    if (std::fflush(pw.out.get()) != 0) writefailure();
}

void plotline(std::string_view line) {
    std::FILE* const out = plotwriter.out.get();
    if (!out || std::fwrite(line.data(), 1, line.size(), out) != line.size() ||
        std::fputc('\n', out) == EOF)
        writefailure();
}

// A header row of the table as a comment: its first character gives way to "#".
static void commentrow(std::string_view row) {
    std::string line(row);
    if (!line.empty()) line[0] = '#';
    plotline(line);
}

// The text as one line of the plot file: a line break in it becomes a blank.
static std::string oneline(std::string_view text) {
    std::string shown(text);
    std::replace_if(
        shown.begin(), shown.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return shown;
}

// The quoted text after prefix as one line that the plot program reads whole: a line break in
// the text becomes a blank, and a text too long for the line once quoted is cut, whole
// characters kept, and ends in a mark.
static void plottext(std::string_view prefix, std::string_view text) {
    std::string shown = oneline(text);
    std::string line = std::string(prefix) + plotquote(shown);
    if (line.size() > plotlinelen) {
        std::size_t room = plotlinelen - prefix.size() - 2 - cutmark.size();
        std::size_t keep = 0, quoted = 0;
        for (; keep < shown.size(); ++keep) {
            quoted += shown[keep] == '"' || shown[keep] == '\\' ? 2 : 1;
            if (quoted > room) break;
        }
        while (keep > 0 && (static_cast<unsigned char>(shown[keep]) & 0xC0) == 0x80) --keep;
        shown.resize(keep);
        line = std::string(prefix) + plotquote(shown + std::string(cutmark));
    }
    plotline(line);
}

void plotheader(std::string_view head, std::string_view headu) {
    plotline("");
    commentrow(head);
    commentrow(headu);
}

void plotstageline(int stage, std::string_view title) {
    plotline("# Stage " + plain(stage) + ": " + std::string(trimright(title)));
}

// The list variable of data column j.
static std::string ycol(int j) {
    std::string name(1, 'y');
    name += plain(j - 1);
    return name;
}

static std::string ptext(const PlotSummary& s, int j) { return plotquote(plotstr(s.units[j - 1])); }

static bool panelcolumn(const PlotSummary& s, int j) {
    return j >= 2 && !trimright(s.units[j - 1]).empty() && j != s.ec;
}

static int laststage(const PlotSummary& s) { return static_cast<int>(s.stages.size()) - 1; }

constexpr int titlechars = 100;  // characters of stage titles that fit along the time axis

constexpr int runtitlesize = 12, stagetitlesize = 7;  // text sizes of the titles, points
constexpr int paneltextsize = 7;                      // of the numbers and texts of the panels

// The time panels on the first page, in points from the page centre: the layout puts its cells
// between x0=-325 and plotix's default right edge of 250 and between y0=-350 and y1=300, and a
// panel's frame leaves the default gap of 0.2 of the cell's width at its left and, where its time
// numbers fit in it, of its height below.
constexpr double cellleft = -325, cellright = 250, celltop = 300, cellbottom = -350;
constexpr double cellgap = 0.2;
constexpr double axisleft = cellleft + cellgap * (cellright - cellleft), axisright = cellright;

// How plotix lays out a frame's numbers, in parts of the layout's scale (the line width) and of
// the text size: a tick begins 0.8 of the line width outside the frame and is two half marks of
// 3 long; a number stands 1.8 tick lengths out, and its base line lies 0.35 of its size per step
// of the alignment from there (2 steps below for the time numbers, 1 for the y numbers).
constexpr double tickoutside = 0.8f, halfmark = 3, labeldistance = 1.8f, alignstep = 0.35f;

// The clearance that the pages keep: a quarter of the text size between a number and the frame
// line of another panel, and between two title lines side by side; a tenth of the stage titles'
// size between a title line and what lies below it (plain lines of a stage title stand 0.9 pt
// apart at the lowest spacing).
constexpr double textgap = 0.25, titlelinegap = 0.1 * stagetitlesize;
constexpr double roundingroom = 0.1;  // plotix places texts and lines to a tenth of a point

// The scale of the lines and marks that plotix's layout gives a cell of the size: its smaller
// side over 300 points, at most 1, to the power 0.6, and at least 0.33.
static double layoutscale(double width, double height) {
    const double f = std::pow(std::min(std::min(width, height) / 300, 1.0), double{0.6f});
    return f >= double{0.33f} ? f : double{0.33f};
}

// The time panels of the first page: a grid of rows cells of one column.
struct PanelGrid {
    int rows = 0;
    double cellheight = 0;  // points
    double ygap = cellgap;  // part of a cell's height below its panel
    double scale = 1;       // of plotix's lines and marks
    double box() const { return cellheight * (1 - ygap); }
    double linewidth() const { return scale; }
};

// The grid of the rows. Its ygap leaves the time numbers under a panel clear of the frame line of
// the panel below by the text gap, whatever plotix's rounding: the default where that does, else
// the least hundredth of the cell that does. The numbers' foot lies their distance and their
// size below the panel, and their digits reach below their base line.
static PanelGrid panelgrid(int rows) {
    PanelGrid g;
    g.rows = rows;
    g.cellheight = (celltop - cellbottom) / rows;
    g.scale = layoutscale(cellright - cellleft, g.cellheight);
    const double f = g.scale;
    const double size = paneltextsize;
    const double foot = tickoutside * f + labeldistance * 2 * halfmark * f + 2 * alignstep * size -
                        textextent("0123456789", size).bottom;
    const double need = foot + g.linewidth() + textgap * size + roundingroom;
    g.ygap = std::max(cellgap, std::ceil(need / g.cellheight * 100) / 100);
    return g;
}

// The point on the page, in points from its centre, of the time written as at on the time axis
// that runs from 0 to the time written as end, as plotix places it (to a tenth of a point). An
// axis of no length, which plotix is not run on, gives its middle.
static double pagex(const std::string& at, const std::string& end) {
    const double t = std::strtod(at.c_str(), nullptr), t1 = std::strtod(end.c_str(), nullptr);
    const double x = axisleft + (axisright - axisleft) / t1 * t;
    if (!std::isfinite(x)) return 0.5 * (axisleft + axisright);
    return std::round(x * 10) / 10;
}

// The titles over the top panel stand at parts of its height that suit two to seven rows of
// panels. With one row they would leave the page, and with more than seven the lines of a
// stage title would meet: there they stand as high as with two or seven rows, through a
// factor after the parts ("*1/2", "*14/7"); with two to seven rows nothing is added.
constexpr int fewestheadrows = 2, mostheadrows = 7;

static std::string headerscale(int rows) {
    int basis = std::clamp(rows, fewestheadrows, mostheadrows);
    if (rows == basis) return {};
    return "*" + plain(rows) + "/" + plain(basis);
}

// The heights of the title lines: the lower line of the stage titles, their upper line and the
// run title, as parts of the height of the top panel (of two or seven rows' panel, see above).
enum TitleLevel : int { lowerline, upperline, runline, titlelevels };
struct LevelPart {
    double part;
    std::string_view text;  // as the plot file writes it
};
constexpr LevelPart levelparts[titlelevels] = {{0.05, "0.05"}, {0.15, "0.15"}, {0.35, "0.35"}};

// One line of the titles over the top panel.
struct TitleLine {
    TitleLevel level;
    std::string at;  // its centre on the time axis, as written
    double x = 0;    // its centre, points from the page centre
    double size = 0;
    std::string text;  // as it is written; blank when it has no room
    TextExtent ink;    // of the text, its edges in points from the page centre
};

// The line of the title at the level, centred at the time at on the axis that ends at end, cut
// where its ink would leave the page.
static TitleLine titleline(TitleLevel level, const std::string& at, const std::string& end,
                           double size, std::string_view title) {
    TitleLine line{level, at, pagex(at, end), size, oneline(title), {}};
    line.text = centredonpage(line.text, line.x, size);
    line.ink = centredextent(line.text, line.x, size);
    return line;
}

// The run title and the stage titles, in the order they are written. A stage title is split in
// two lines at "@/" or, when longer than its share of titlechars, at its last blank within that
// share.
static std::vector<TitleLine> titlelines(const PlotSummary& s) {
    std::vector<TitleLine> lines;
    const int nstage = laststage(s);
    const std::string end = sci(s.time);
    lines.push_back(titleline(runline, sci12(s.stages[nstage].tend * 0.5), end, runtitlesize,
                              trimright(s.stages[0].title)));
    for (int n = 1; n <= nstage; ++n) {
        double t0 = s.stages[n - 1].tend, t1 = s.stages[n].tend;
        std::string at = sci12((t0 + t1) / 2);
        std::string title(trimright(s.stages[n].title));
        size_t p = title.find("@/");
        size_t skip = 2;
        if (p == std::string::npos) {
            skip = 1;
            int share = nint((t1 - t0) * titlechars / s.stages[nstage].tend);
            if (share > 0 && std::ssize(title) > share) p = title.rfind(' ', share - 1);
        }
        if (p != std::string::npos) {
            lines.push_back(
                titleline(upperline, at, end, stagetitlesize, trimright(title.substr(0, p))));
            title = trimleft(title.substr(p + skip));
        }
        lines.push_back(titleline(lowerline, at, end, stagetitlesize, title));
    }
    return lines;
}

// Keeps the stage-title lines of one height off each other by the text gap. Where two that stand
// next to each other would come closer, the one that keeps to its side of the middle between
// their centres stays whole and the other ends the gap before it; where both reach past the
// middle, each is cut, as at the page's edge, to end half the gap before it. A line that has no
// room even for "..." is left out.
static void sharelevel(std::vector<TitleLine>& lines, TitleLevel level) {
    std::vector<TitleLine*> row;
    for (auto& line : lines)
        if (line.level == level && line.ink.ink) row.push_back(&line);
    const double gap = textgap * stagetitlesize;
    std::vector<double> lo(row.size(), -pagehalfwidth), hi(row.size(), pagehalfwidth);
    for (std::size_t k = 1; k < row.size(); ++k) {
        const TextExtent &a = row[k - 1]->ink, &b = row[k]->ink;
        if (a.right + gap <= b.left) continue;
        const double middle = 0.5 * (row[k - 1]->x + row[k]->x);
        if (a.right + 0.5 * gap <= middle) {
            lo[k] = std::max(lo[k], a.right + gap);
        } else if (b.left - 0.5 * gap >= middle) {
            hi[k - 1] = std::min(hi[k - 1], b.left - gap);
        } else {
            hi[k - 1] = std::min(hi[k - 1], middle - 0.5 * gap);
            lo[k] = std::max(lo[k], middle + 0.5 * gap);
        }
    }
    for (std::size_t k = 0; k < row.size(); ++k) {
        TitleLine& line = *row[k];
        if (lo[k] == -pagehalfwidth && hi[k] == pagehalfwidth) continue;
        line.text = centredwithin(line.text, line.x, line.size, lo[k], hi[k]).value_or("");
        line.ink = centredextent(line.text, line.x, line.size);
    }
}

// What the titles must stand above: a box from x0 to x1 (points from the page centre) whose top
// lies top points above the top panel.
struct TitleFloor {
    double x0, x1, top;
};

// The frame line over the top panel, and the column of its y numbers and y text left of it: the
// numbers stand at the tick distance left of the frame, centred on their ticks, the highest at
// the frame's top at the most; the y text, centred along the panel, reaches above it when it is
// longer than the panel is high.
static std::vector<TitleFloor> titlefloors(const PanelGrid& g, std::string_view ytext) {
    const double f = g.scale, size = paneltextsize;
    const double numbers =
        -alignstep * size + textextent("0123456789 x 10@^-0123456789@N", size).top;
    const TextExtent y = textextent(ytext, size);
    const double ytitle = y.ink ? -0.5 * g.box() - 0.5 * y.advance + y.right : numbers;
    const double column = axisleft - tickoutside * f - labeldistance * 2 * halfmark * f;
    return {{axisleft - g.linewidth(), axisright + g.linewidth(), g.linewidth()},
            {-std::numeric_limits<double>::infinity(), column, std::max(numbers, ytitle)}};
}

// The height of a level's lines in points above the top panel: their part of the panel's height
// or, where that would bring the ink of a run of one of them (as plotix shows it apart) closer
// than the line gap to a floor below it (by x, closer than that gap), as much higher as that
// needs. Their runs then become floors of the levels above.
static double levelheight(const std::vector<TitleLine>& lines, TitleLevel level, double base,
                          std::vector<TitleFloor>& floors) {
    double y = base;
    for (const auto& line : lines) {
        if (line.level != level) continue;
        for (const auto& piece : textpieces(line.text, line.x, line.size))
            for (const auto& floor : floors)
                if (piece.left < floor.x1 + titlelinegap && floor.x0 < piece.right + titlelinegap)
                    y = std::max(y, floor.top + titlelinegap - piece.bottom);
    }
    for (const auto& line : lines)
        if (line.level == level)
            for (const auto& piece : textpieces(line.text, line.x, line.size))
                floors.push_back({piece.left, piece.right, y + piece.top});
    return y;
}

// The number with the digits after the point.
static std::string decimals(double x, int digits) {
    char text[32];
    auto result = std::to_chars(text, text + sizeof text, x, std::chars_format::fixed, digits);
    return std::string(text, result.ptr);
}

// The run title and the stage titles over the top panel, each line at its level's height: where
// the lines stand at their parts of the panel's height in the default layout, as that part of
// (ploty1-ploty0) above ploty1; else at the height in points, written as a part of (ploty1-ploty0)
// rounded up to four decimals.
static void titleblock(const PlotSummary& s, const PanelGrid& g, std::string_view ytext) {
    std::vector<TitleLine> lines = titlelines(s);
    sharelevel(lines, lowerline);
    sharelevel(lines, upperline);
    const double headheight =
        (celltop - cellbottom) * (1 - cellgap) / std::clamp(g.rows, fewestheadrows, mostheadrows);
    std::vector<TitleFloor> floors = titlefloors(g, ytext);
    std::string y[titlelevels];
    for (int level = lowerline; level < titlelevels; ++level) {
        const auto l = static_cast<TitleLevel>(level);
        const double base = levelparts[l].part * headheight;
        const double height = levelheight(lines, l, base, floors);
        if (height == base && g.ygap == cellgap)
            y[l] = "ploty1+" + std::string(levelparts[l].text) + "*(ploty1-ploty0)" +
                   headerscale(g.rows);
        else
            y[l] = "ploty1+" + decimals(std::ceil(height / g.box() * 1e4) / 1e4, 4) +
                   "*(ploty1-ploty0)";
    }
    auto write = [&](const TitleLine& line) {
        if (!line.text.empty()) plottext("text " + line.at + " " + y[line.level] + " ", line.text);
    };
    plotline("clip off");
    plotline("align=center textsize=" + plain(runtitlesize));
    write(lines[0]);
    plotline("textsize=" + plain(stagetitlesize));
    std::for_each(lines.begin() + 1, lines.end(), write);
    plotline("clip on");
    plotline("align=left");
}

static void panelextras(const PlotSummary& s, int j) {
    const std::string& col = s.units[j - 1];
    int last = laststage(s);
    if (col.rfind("p ", 0) == 0 && s.ec > 0) {
        plotline("dash=1,6");
        plotline("line x " + ycol(s.ec));
    } else if (col.rfind("V ", 0) == 0 && s.ec > 0 && s.tc > 0) {
        plotline("dash=1,6");
        plotline("line x " + realstr(s.ntotal * boltzmann) + "*" + ycol(s.tc) + "/(" + ycol(s.ec) +
                 "+1E-20)");
    } else if (col.rfind("T ", 0) == 0) {
        plotline("mode=normal dash=dotted");
        for (int n = 1; n <= last; ++n) {
            double th = s.stages[n].tempheater;
            if (th <= 0) continue;
            plotline("dash=1,6");
            plotline("line" + sci12(s.stages[n - 1].tend) + sci12(th) + sci12(s.stages[n].tend) +
                     sci12(th));
        }
    } else if (col.rfind("pV/NkT ", 0) == 0 || col == "pV/NkT") {
        plotline("mode=normal dash=1,6");
        plotline("line 0 1" + sci12(s.stages[last].tend) + " 1");
    }
}

static void timepanels(const PlotSummary& s) {
    int ncols = static_cast<int>(s.units.size());
    int nstage = laststage(s);
    int rows = 0, last = 0;
    for (int j = 2; j <= ncols; ++j)
        if (panelcolumn(s, j)) ++rows, last = j;
    plotline(" ");
    PanelGrid grid;
    if (rows > 0) {  // a layout without panels is refused by the plot program
        grid = panelgrid(rows);
        std::string ygap;
        if (grid.ygap != cellgap) ygap = " ygap=" + decimals(grid.ygap, 2);
        plotline("layout x0=-325 y0=-350 y1=300 rows=" + plain(rows) + ygap);
    }
    plotline("textsize=" + plain(paneltextsize) + " autoscale=off");
    plotline("X0=0.0 X1=" + sci(s.time));
    bool first = true;
    for (int j = 2; j <= last; ++j) {
        if (!panelcolumn(s, j)) continue;
        std::string zero = s.zerolines[j - 1] ? " zero" : "     ";
        plotline(" ");
        plotline("scale y " + ycol(j));
        if (j < last)
            plotline("frame ytext=" + ptext(s, j) + zero);
        else
            plotline("frame xtext=" + ptext(s, 1) + " ytext=" + ptext(s, j) + zero);
        plotline("line x " + ycol(j));
        panelextras(s, j);
        plotline("mode=normal dash=dotted");
        for (int n = 1; n < nstage; ++n)
            plotline("line " + sci12(s.stages[n].tend) + " ploty0 " + sci12(s.stages[n].tend) +
                     " ploty1");
        if (nstage <= 1) plotline("");
        plotline("mode=list dash=solid");
        if (!first) continue;
        first = false;
        titleblock(s, grid, plotstr(s.units[j - 1]));
    }
}

// Characters of the parameter file's lines that the listing holds: Courier of 6 points from
// 25 points left of the page centre to the right edge of an a4 page.
constexpr std::size_t listingchars = 89;

// A line of the listing, cut to what the page holds and then ending in a mark.
static std::string listingline(std::string_view line) {
    if (line.size() <= listingchars) return std::string(line);
    std::size_t keep = listingchars - cutmark.size();
    while (keep > 0 && (static_cast<unsigned char>(line[keep]) & 0xC0) == 0x80) --keep;
    return std::string(line.substr(0, keep)) + std::string(cutmark);
}

static void listingpage(const PlotSummary& s) {
    plotline(" ");
    plotline("newpage");
    plotline("x0=-275 x1=275 y0=-300 y1=320 X0=-275 X1=275 Y0=-620 Y1=0");
    plotline("align=center textsize=" + plain(runtitlesize));
    plottext("text 0 0 ", centredonpage(oneline(trimright(s.stages[0].title)), 0, runtitlesize));
    plotline(" ");
    plotline("x0=-25 x1=275 y0=-300 y1=300 X0=0 X1=300 Y0=-600 Y1=0");
    plotline("align=left,top textsize=9");
    plottext("text 0 0 ", "Input file " + std::string(trimright(s.infile)) + ":");
    plotline("font=Courier textsize=6");
    for (int i = 1; i <= std::ssize(s.flines) && s.flines[i - 1] != "-"; ++i)
        plottext("text 0 " + plain(-7 * i - 10) + " ", listingline(trimright(s.flines[i - 1])));
    plotline(" ");
    plotline("x0=-235 x1=0 y0=-380 y1=-330 X0=0 X1=235 Y0=-50 Y1=0");
    plotline("textsize=7");
    for (int i = 0; i < std::ssize(s.totals); ++i) {
        if (i == 4)  // the efficiency stands apart
            plotline(" ");
        plottext("text 0 " + plain(-10 * i) + " ", s.totals[i]);
    }
    plotline("font=Helvetica");
}

static void statediagrams(const PlotSummary& s) {
    if (s.tc == 0 || s.pc == 0 || s.vc == 0) return;
    plotline(" ");
    plotline("layout x0=-275 x1=-50 y0=-300 y1=300 xgap=0.25 aspect=1 rows=3 columns=1");
    plotline("textsize=8 autoscale=off");
    const int pairs[3][2] = {{s.vc, s.pc}, {s.tc, s.pc}, {s.tc, s.vc}};
    for (int i = 0; i < 3; ++i) {
        int a = pairs[i][0], b = pairs[i][1];
        plotline("scale x " + ycol(a));
        plotline("scale y " + ycol(b));
        plotline("frame xtext=" + ptext(s, a) + " ytext=" + ptext(s, b));
        plotline("fill=1 marksize=0.5");
        plotline("dot " + ycol(a) + " " + ycol(b));
        if (i < 2) plotline("fill=0 marksize=5");
    }
}

void plotfinish(const PlotSummary& summary) {
    timepanels(summary);
    listingpage(summary);
    statediagrams(summary);
    if (std::fclose(plotwriter.out.release()) != 0) writefailure();
}

// True when the file is a regular file that this user may run.
static bool isprogram(const std::filesystem::path& file) {
    std::error_code ec;
    return std::filesystem::is_regular_file(file, ec) && ::access(file.c_str(), X_OK) == 0;
}

// The first executable file of the name in a directory of path (a PATH value, entries parted by
// ":"); an empty entry names no directory. Empty when there is none.
static std::filesystem::path onpath(std::string_view name, std::string_view path) {
    for (;;) {
        auto colon = path.find(':');
        std::string_view dir = path.substr(0, colon);
        if (!dir.empty()) {
            auto file = std::filesystem::path(dir) / name;
            if (isprogram(file)) return file;
        }
        if (colon == std::string_view::npos) return {};
        path.remove_prefix(colon + 1);
    }
}

std::string plotixprogram(std::string_view path, const std::filesystem::path& exedir) {
    if (auto file = onpath("plotix", path); !file.empty()) return shellquote(file.string());
    if (!exedir.empty() && isprogram(exedir / "plotix"))
        return shellquote((exedir / "plotix").string());
    return {};
}

std::string ps2pdfprogram(std::string_view path) {
    auto file = onpath("ps2pdf", path);
    return file.empty() ? std::string() : shellquote(file.string());
}

// The directory of this program's executable; empty when it cannot be told.
static std::filesystem::path exedir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) return exe.parent_path();
    if (cmdargs.empty() || cmdargs[0].find('/') == std::string::npos) return {};
    exe = std::filesystem::absolute(cmdargs[0], ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

// The directories of PATH, or the system's standard directories of programs when PATH is unset.
static std::string programpath(bool standard) {
    if (const char* path = std::getenv("PATH")) return path;
    if (!standard) return {};
    std::string path(::confstr(_CS_PATH, nullptr, 0), '\0');
    if (path.empty()) return {};
    ::confstr(_CS_PATH, path.data(), path.size());
    path.pop_back();
    return path;
}

// The two programs run at the end, each quoted for the shell.
struct EndPrograms {
    std::string plotix;
    std::string ps2pdf;
};

// The programs that the run will start at the end. Ends the program when either is not there.
static EndPrograms endprograms() {
    EndPrograms programs{plotixprogram(programpath(false), exedir()),
                         ps2pdfprogram(programpath(true))};
    if (programs.plotix.empty())
        fatmsg("Cannot find plotix in a directory of PATH or beside vapron.");
    if (programs.ps2pdf.empty()) fatmsg("Cannot find ps2pdf in a directory of PATH.");
    return programs;
}

void checkprograms() { endprograms(); }

// What a command killed by signal 9 lacked, most likely: the system kills so a program whose
// memory runs out (under the limit of a control group, for one).
constexpr std::string_view killedformemory =
    ", which the system sends to a program whose memory runs out";
constexpr int killedstatus = 128 + SIGKILL;  // how a shell reports a program killed so

// Runs one command line through the shell and waits for it. Returns what went wrong, blank when
// the command ended with exit status 0.
static std::string runcommand(const std::string& command) {
    int status = std::system(command.c_str());
    if (status == -1) return "could not be started";
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        return "was killed by signal 9" + std::string(killedformemory);
    if (WIFSIGNALED(status)) return "was ended by signal " + plain(WTERMSIG(status));
    if (!WIFEXITED(status)) return "ended abnormally";
    if (WEXITSTATUS(status) == killedstatus)
        return "failed with exit status 137, that of a program killed by signal 9" +
               std::string(killedformemory);
    if (WEXITSTATUS(status) != 0) return "failed with exit status " + plain(WEXITSTATUS(status));
    return {};
}

// Runs one command line through the shell as runcommand does, with the descriptors in and out as
// its standard input and output; this program's own are put back after it. The two are moved
// there through copies above the standard three, so that neither takes the place of the other.
static std::string runcommandon(const std::string& command, int in, int out) {
    if (std::fflush(stdout) != 0) fatmsg("Cannot write standard output.");
    const int savedin = ::fcntl(0, F_DUPFD_CLOEXEC, 3), savedout = ::fcntl(1, F_DUPFD_CLOEXEC, 3);
    const int inpart = ::fcntl(in, F_DUPFD_CLOEXEC, 3), outpart = ::fcntl(out, F_DUPFD_CLOEXEC, 3);
    const bool wired =
        inpart >= 0 && outpart >= 0 && ::dup2(inpart, 0) == 0 && ::dup2(outpart, 1) == 1;
    const std::string failure = wired ? runcommand(command) : "could not be given its files";
    for (const auto& [saved, fd] : {std::pair{savedin, 0}, std::pair{savedout, 1}}) {
        if (saved >= 0)
            ::dup2(saved, fd);
        else
            ::close(fd);
    }
    for (int copy : {savedin, savedout, inpart, outpart})
        if (copy >= 0) ::close(copy);
    return failure;
}

// Lets the end commands inherit the descriptors that hold the figure's files: the files stay
// held while a program of the run may still write them, also when this run has been stopped.
static void passholds() {
    for (const auto& hold : plotwriter.holds)
        if (hold.fd >= 0) ::fcntl(hold.fd, F_SETFD, 0);
}

// The PDF file of the run made empty for ps2pdf, which writes the figure into it from its start.
static void emptypdf(const std::string& pdffile) {
    const int fd = plotwriter.holds[pdffigure].fd;
    if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) cannotwrite(pdffigure, pdffile);
}

// Removes what a ps2pdf that made no figure left in the PDF file: the file the run holds, only
// while its name still leads to it. Returns what became of it, for the message.
static std::string removepdf(const std::string& pdffile) {
    if (!undername(pdffile, plotwriter.holds[pdffigure].fd))
        return "; " + figurefile(pdffigure, pdffile) + " was replaced while it ran";
    if (::unlink(pdffile.c_str()) != 0)
        return "; the unfinished " + pdffile + " could not be removed";
    return "; the unfinished " + pdffile + " was removed";
}

// True when the file open on fd is a PDF file: not empty, and it begins as one does.
static bool pdfwritten(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && st.st_size > 0 && judgeopen(fd, pdfhead) == Owner::ours;
}

void plotcommands() {
    auto files = endfiles(plotwriter.FILE);
    needplotixname(files);
    const auto programs = endprograms();
    const std::string plotix = programs.plotix + " " + shellquote(files.plotarg);
    // ps2pdf is given no name: it reads the PostScript file and writes the PDF file that the run
    // holds, as its standard input and output, so that Ghostscript opens no file of the figure by
    // a name, which it would look up in its own library or take for a device or a page's form.
    // The messages show the command with the names it stands for.
    const std::string ps2pdf = programs.ps2pdf + " - -";
    const std::string ps2pdfshown =
        programs.ps2pdf + " - - < " + shellquote(files.psfile) + " > " + shellquote(files.pdffile);
    const FigureNames names = figurenames(plotwriter.FILE);
    passholds();
    needfigureunder(names, "during the run: plotix not run");
    if (auto failure = runcommand(plotix); !failure.empty())
        fatmsg("Command " + plotix + " " + failure + ".");
    needfigureunder(names, "during the run: ps2pdf not run");
    // The figure's files stay held until ps2pdf has returned, so that no other run writes the
    // same figure meanwhile.
    emptypdf(files.pdffile);
    if (::lseek(plotwriter.holds[psfigure].fd, 0, SEEK_SET) != 0)
        fatmsg(figurefile(psfigure, files.psfile) + " cannot be read.");
    auto failure =
        runcommandon(ps2pdf, plotwriter.holds[psfigure].fd, plotwriter.holds[pdffigure].fd);
    if (!failure.empty())
        fatmsg("Command " + ps2pdfshown + " " + failure + removepdf(files.pdffile) + ".");
    needfigureunder(names, "while ps2pdf ran: the figure is not under its name");
    if (!pdfwritten(plotwriter.holds[pdffigure].fd))
        fatmsg("Command " + ps2pdfshown + " wrote no PDF file" + removepdf(files.pdffile) + ".");
    plotwriter.holds = {};
}

}  // namespace sim
