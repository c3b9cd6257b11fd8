// The plot file of a run and the two commands that turn it into PostScript and PDF.
#pragma once

#include <fstream>
#include <string>
#include <string_view>

namespace sim {

// The plot file being written; it stays open from the first report to the end of the run.
struct PlotWriter {
    std::string FILE;  // actual name of the plot file ("*" replaced)
    std::ofstream out;
};
inline PlotWriter plotwriter;

// Names the plot file after plotfile, a "*" replaced by the smallest number that names no
// existing file, opens it (replacing a file of that name) and writes its two header lines.
// Ends the program when it cannot be opened.
void plotopen(std::string_view plotfile);

// Writes one line into the plot file.
void plotline(std::string_view line);

// Writes the header and the stage line at the first step of stage n, and the row of a
// printed step when the plot keeps it (nprint is the report interval in steps).
void plotstagestart(int stage);
void plotrow(int stage, int step, int nprint);

// Writes the closing plot commands (time panels, listing and totals page, state diagrams)
// and closes the plot file.
void plotfinish();

// Runs plotix on the plot file and then ps2pdf on its PostScript file through the shell,
// waiting for each; nothing runs when the name gives no base. Writes out the console before each.
void plotcommands();

// Returns text between double quotes, each " and \ in it preceded by \.
std::string plotquote(std::string_view text);

// Returns name quoted for the shell: between single quotes, ' written as '\'', and "./"
// before a name that begins with "-".
std::string shellquote(std::string_view name);

// Returns the plot file name before its last ".grf"; blank when it holds none.
std::string commandbase(std::string_view file);

}  // namespace sim
