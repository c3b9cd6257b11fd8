// The command line and the parameter file of vapron.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// The reading of the parameter file, which goes on from call to call.
struct ReaderState {
    bool open = false;       // lines of the parameter file remain to be read
    std::size_t next = 0;    // where the next line begins in inputtext
    std::string LINE;        // the current line, at most textlen characters
    int lineno = 0;          // lines of the parameter file read so far, the current one included
    std::string stagetext;   // the value of a STAGE item; "@*&@" before each line is applied
    bool firstdone = false;  // the first reading has ended and the particle arrays exist
    std::vector<std::string> setby;  // per key: the last line that set it, as a message shows it
    std::string massclear;           // the line at which a new N cleared the masses before
};
inline ReaderState readerstate;

inline std::vector<std::string> cmdargs;  // the command line, program name first

// The parameter file as the first reading of the process read it, whole and once: the check, the
// run and the listing of the plot all take its lines from here, so that the run is of the file
// that was checked, whatever becomes of the file meanwhile. None before that reading.
inline std::optional<std::string> inputtext;

// The bytes of memory that the parameter file's text takes, which the run keeps to its end: a
// part of every check of the memory the run needs. 0 before the first reading.
double inputbytes();

// Bytes of the largest parameter file that is read. Parameter files hold some lines per stage;
// the bound only keeps a wrong file (a disk image, a log) from being taken into memory whole.
constexpr std::size_t inputlimit = std::size_t{64} << 20;

// Reads the parameters of the run (first call, stage 0) or of the next stage. On return stage
// is unchanged (the lines of the run), one higher (a stage began) or -1 (no stage is left).
// Sets the parameters of runstate, INFILE, PLOTFILE, TITLE, REPORT, FLINE, BOX and MASS, creates
// X and V at the end of the first reading and sets SCALE; the first call reads the parameter
// file into inputtext, unless that holds it already. Every failure is a fatal message.
void reader(int& stage);

// The line of the parameter file that last set the key (upper case), without its comment and
// the blanks around it; blank when no line set it.
std::string_view keyline(std::string_view key);

// Ends the program with a fatal message that names the line of the parameter file holding the
// fault: 'Error in line "N = -5": ' followed by the text; the text alone when line is blank.
[[noreturn]] void linefault(std::string_view line, std::string_view text);

// The plot file of a parameter file given without one: the name up to the last "." after the
// last "/", followed by ".grf" (the whole name followed by ".grf" when there is no such ".").
std::string defaultplotfile(std::string_view infile);

}  // namespace sim
