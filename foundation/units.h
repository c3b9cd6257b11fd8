#pragma once
// Files addressed by unit number. Every file the program opens lives in this one table, which
// keeps its name and closes it when the unit is closed or the program ends.
//
// Every write, flush and close of an output unit is checked here, so no owner of a unit has to:
// a failure ends the program with the fatal message 'Cannot write file "name".' (exit status 1),
// the unit being released first. A write made straight to the stream of unitoutput is caught by
// the next operation on the unit (at the latest by its close).

#include <istream>
#include <ostream>
#include <string>
#include <string_view>

constexpr int firstmacrounit = 11;  // macro depth d reads its file on unit d (11 to 30)
constexpr int lastmacrounit = 30;
constexpr int firstreadunit = 32;  // files kept open by readline
constexpr int lastreadunit = 39;
constexpr int protounit = 40;       // protocol file
constexpr int firstredirunit = 41;  // output redirection files
constexpr int lastredirunit = 59;
constexpr int psunit = 60;   // PostScript output
constexpr int grfunit = 61;  // plot file being read
constexpr int maxunit = 61;

enum class UnitMode {
    read,     // read from the beginning
    write,    // emptied when opened
    rewrite,  // created if missing; emptied only just before its next write, so an unused file
              // stays as it was
    append,   // created if missing; lines go behind the last line already in the file
};

// How the part of the program that opened a unit closes it: what the file still needs is written
// and what refers to the unit is let go of, ending with closeunit.
using UnitCloser = void (*)(int unit);

// Opens the named file on the unit, closing what the unit held first. The closer, if any, is how
// closeowned closes it. Returns false (and leaves the unit closed) when the file cannot be opened
// or the unit is not 1..maxunit.
bool openfile(int unit, std::string_view name, UnitMode mode, UnitCloser closer = nullptr);

// Closes the file on the unit, if any; its content is kept and its name forgotten. The owner of
// the unit calls it.
void closeunit(int unit);

// Closes the file on the unit the way its opener recorded (its closer, else closeunit), for a
// part of the program that does not own the unit, such as the removal of its file.
void closeowned(int unit);

// Closes every unit; finishoutput (messages.h) is the checked end of a program's output.
void closeallunits();

// True when a file is open on the unit.
bool unitholdsfile(int unit);

// The name under which the unit's file was opened; empty when the unit holds none.
const std::string& unitname(int unit);

// The unit's file as an absolute path, fixed when it was opened, so that it still names the same
// file after a change of directory; empty when the unit holds none.
std::string unitpath(int unit);

// The first unit of first..last on which no file is open; 0 when all are in use.
int freeunit(int first, int last);

// The input stream of a unit opened for reading; nullptr otherwise.
std::istream* unitinput(int unit);

// The output stream of a unit opened for writing. A pending "rewrite" is carried out first, so
// the caller may write at once; a reopen that fails, like an earlier write that failed, ends the
// program. nullptr when the unit is not open for writing.
std::ostream* unitoutput(int unit);

// Writes one line and its line end to the unit; false when the unit is not open for writing.
// A write that fails ends the program.
bool writeunitline(int unit, std::string_view line);

// Reads the next line of in without its line end, keeping at most keep characters of it in
// line; the rest of a longer line is read in pieces of a fixed size and dropped, so that no
// line, however long, takes more memory than that. dropped tells whether a character other than
// a blank was dropped (a carriage return that ends the line does not count). False at the end
// of the input or after a read error (in.bad()), with nothing read.
bool readboundedline(std::istream& in, std::string& line, std::size_t keep, bool& dropped);

// readboundedline on a unit opened for reading; false also when the unit is not open for reading.
bool readunitline(int unit, std::string& line, std::size_t keep, bool& dropped);

// Flushes the output of the unit, if any; a flush that fails ends the program.
void flushunit(int unit);

// Starts the unit over: input is read again from the beginning; output is written again from the
// first line, and what the file held is dropped only when the next line is written.
void rewindunit(int unit);
