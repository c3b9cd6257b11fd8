// The plot file of a run and the two commands that turn it into PostScript and PDF.
#pragma once

#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sim {

// A descriptor of one of the files of a run's figure that holds the file's advisory lock while
// it is open; closed with the object. A file that the run made to hold it, whose name made
// gives, is removed then when it is still empty under that name: a run that ends before it
// writes into it leaves none.
struct FileHold {
    int fd = -1;
    std::string made;
    FileHold() = default;
    FileHold(int descriptor, std::string madename) : fd(descriptor), made(std::move(madename)) {}
    FileHold(FileHold&& other) noexcept
        : fd(std::exchange(other.fd, -1)), made(std::move(other.made)) {}
    FileHold& operator=(FileHold&& other) noexcept;
    ~FileHold();
};

// The files of a run's figure, by their place among the holds.
enum FigureFile : int { plotfigure, psfigure, pdffigure, figurefiles };

// Closes the plot file's stream when nothing else has: a run that ends on a fatal message.
struct PlotClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using PlotStream = std::unique_ptr<std::FILE, PlotClose>;

// The plot file being written; it stays open from the first report to the end of the run. The
// files of the figure (the plot file, the PostScript file and the PDF file of the end commands),
// regular files all, stay held (locked) from before the run cuts or replaces any of them until
// ps2pdf has made the figure; the end commands inherit the holds, so that a figure stays held
// while a program of the run may still write it, and ps2pdf reads and writes through them.
struct PlotWriter {
    std::string FILE;  // actual name of the plot file ("*" replaced)
    PlotStream out;    // through the plot file's hold
    std::array<FileHold, figurefiles> holds;
};
inline PlotWriter plotwriter;

// Runs between the open of a file of the figure and the taking of its lock, with the name the file
// was opened by; empty in a run. Tests point it at a routine of their own that does in that moment
// what another run may do then: let go of a file it made, and so remove it, or make one anew.
inline std::function<void(const std::string&)> beforelock;

// Runs before each open of a file of the figure by its name (the read of an existing file's first
// bytes, the look whether it can be written, the open or making of its hold) and before the cut of
// the plot file, with the name: between the check of the name and what follows it. Empty in a run.
// Tests point it at a routine that puts another file (a FIFO, a file of someone else's) in a
// name's place then.
inline std::function<void(const std::string&)> beforeopen;

// A stage as the time panels mark it.
struct PlotStage {
    std::string title;
    double tempheater = 0;  // heat-bath temperature [K]
    double tend = 0;        // time at its last step [s]
};

// What the closing plot commands show, handed over by the report.
struct PlotSummary {
    std::span<const std::string> units;   // unit text of each column; column 1 is Time
    std::span<const bool> zerolines;      // per column: its panel gets a zero line
    int tc = 0, pc = 0, vc = 0, ec = 0;   // columns of Temperature, Pressure, Volume, ExtPressure
    std::span<const PlotStage> stages;    // entry 0: the run (its title, time 0); then 1..NSTAGE
    double time = 0;                      // time at the end of the run [s]
    double ntotal = 0;                    // real particles of the gas
    std::string_view infile;              // name of the parameter file
    std::span<const std::string> flines;  // its first lines; an entry "-" ends them
    std::span<const std::string> totals;  // the totals of the run as the console shows them
};

// Names the plot file after plotfile, a "*" replaced by the smallest number for which the plot
// file, its PostScript file and its PDF file name no existing file (claimed by making the files, so
// that runs that choose at once, also runs of one working directory, take numbers and figures of
// their own; a file whose name holds no number does not count), holds the files of the figure and
// opens the plot file with its two header lines, the second holding the run's title. Ends the
// program, before anything is written, when it or a file the end commands write would be the
// parameter file infile, when those commands would write over the plot file, or ps2pdf over the
// PostScript file, when plotix would refuse its name or read another file under it (a control
// character; no "." after the last "/", more than plotixnamelen characters), when another run
// holds the plot file, the PostScript file or the PDF file (the message says which part of the
// plot file's name to make the run's own), when one of these three files is there and is not a
// regular file (a device, a directory, a FIFO) or not the run's own: a plot file whose first line
// is not vapron's, a PostScript file that plotix would not replace (does not begin with "%!"), a
// PDF file that does not begin with "%PDF", one that cannot be read; when the PostScript or the
// PDF file cannot be written, when the plot file cannot be opened (for a "*", at the first number
// whose files are all free), or when a file of the figure has been replaced since it was judged.
// A file that another puts at a name after the checks is judged as one that was there, also when
// the run would make the file and finds it: every file of the figure ends up held by the run, or
// the run ends. No open of a file of the figure waits: a file's first bytes are read, and the plot
// file is cut, through descriptors opened without waiting. An empty file is taken as the run's own.
void plotopen(std::string_view plotfile, std::string_view infile, std::string_view title);

// Checks the plot file's name before the run as plotopen will, with its messages: ends the program
// when the name, a "*" replaced as plotopen replaces it, would make the plot file or a file the end
// commands write the parameter file infile, would let those commands write over the plot file, or
// is one that plotix refuses or reads another file under.
void checkplotname(std::string_view plotfile, std::string_view infile);

// Writes one line into the plot file. A failed write ends the program.
void plotline(std::string_view line);

// Writes the two header lines of the table (the rows head and headu of the console, whose
// first character gives way to "#").
void plotheader(std::string_view head, std::string_view headu);

// Writes the comment line that opens stage n with its title.
void plotstageline(int stage, std::string_view title);

// Writes the closing plot commands (time panels, listing and totals page, state diagrams) and
// closes the plot file. A failed write or close ends the program.
void plotfinish(const PlotSummary& summary);

constexpr std::size_t plotixnamelen = 200;  // longest plot-file name plotix takes whole

// The files of the commands run at the end: plotix reads plotarg and writes psfile (plotarg up
// to its last ".", then "ps"), ps2pdf reads psfile and writes pdffile in the working directory
// (the last part of psfile, "pdf" for "ps"). When plotix would read another file under the
// plot file's name, the names are blank and reason says why no command runs.
struct EndFiles {
    std::string plotarg;
    std::string psfile;
    std::string pdffile;
    std::string_view reason;
};
EndFiles endfiles(std::string_view plotfile);

// The plotix of the command run at the end, quoted for the shell: the executable plotix of the
// first directory of path (a PATH value, entries parted by ":") that holds one, by its full
// name, so that the shell searches nothing; an empty entry names no directory. Else the plotix
// beside this program in exedir, when it is executable there (the two programs are installed
// together); else blank: there is none to run.
std::string plotixprogram(std::string_view path, const std::filesystem::path& exedir);

// The ps2pdf of the command run at the end, found as plotixprogram finds plotix along path, by
// its full name and quoted for the shell; blank when no directory of path holds one.
std::string ps2pdfprogram(std::string_view path);

// Ends the program, before the run, when plotix or ps2pdf cannot be found as the end commands
// will look for them: plotix along PATH, else beside this program; ps2pdf along PATH, or along
// the system's standard directories of programs when PATH is unset.
void checkprograms();

// Runs plotix on the plot file and then ps2pdf, each through the shell and waited for, both by
// their full names. ps2pdf is given no name ("ps2pdf - -"): it reads the PostScript file that
// plotix wrote and writes the PDF file, both through the descriptors that hold them, as its
// standard input and output, so that Ghostscript opens no file of the figure by a name (which it
// would look up in its own library first, or take for a device, a pipe or a page's form). The end
// commands inherit the holds of the figure's files, which this run lets go once ps2pdf has
// returned. When plotix cannot take the plot file's name, nothing runs and a fatal message says
// why: the run made no figure. Before each command, and after ps2pdf, each file of the figure must
// still be the one the run holds under its name (another, such as a FIFO that would make a command
// wait, may have taken its place): otherwise a fatal message names the file. A command that fails
// ends the program with a fatal message that names it and its exit status: ps2pdf does not run
// after a failed plotix. A ps2pdf that fails, or ends without a PDF file (one that begins with
// "%PDF"), ends the program too, and what it left in the PDF file is removed while the name still
// leads to the file the run holds; no other file is removed. The plot file stays as it is. The
// program returns only when the figure is under its three names.
void plotcommands();

// Returns text between double quotes, each " and \ in it preceded by \.
std::string plotquote(std::string_view text);

// Returns name quoted for the shell: between single quotes, ' written as '\'', and "./"
// before a name that begins with "-".
std::string shellquote(std::string_view name);

}  // namespace sim
