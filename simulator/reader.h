// The command line and the parameter file of vapron.
#pragma once

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// The reading of the parameter file, which goes on from call to call.
struct ReaderState {
    std::ifstream in;        // the parameter file while lines of it remain to be read
    std::string LINE;        // the current line, at most textlen characters
    int lineno = 0;          // lines of the parameter file read so far, the current one included
    std::string stagetext;   // the value of a STAGE item; "@*&@" before each line is applied
    bool firstdone = false;  // the first reading has ended and the particle arrays exist
    std::vector<std::string> setby;  // per key: the last line that set it, as a message shows it
    std::string massclear;           // the line at which a new N cleared the masses before
};
inline ReaderState readerstate;

inline std::vector<std::string> cmdargs;  // the command line, program name first

// Reads the parameters of the run (first call, stage 0) or of the next stage. On return stage
// is unchanged (the lines of the run), one higher (a stage began) or -1 (no stage is left).
// Sets the parameters of runstate, INFILE, PLOTFILE, TITLE, REPORT, FLINE, BOX and MASS, creates
// X and V at the end of the first reading and sets SCALE. Every failure is a fatal message.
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
