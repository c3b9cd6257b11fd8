#pragma once
// Message output: every report of the program goes through writemsg and its forms, which fill in
// the print arguments, break the text into lines at each "@/" of the message's own text (not at
// one in a value put into it), prefix each line by its level and send it to the redirection
// file, the terminal and the protocol file.

#include <iosfwd>
#include <string>
#include <string_view>

#include "foundation/infolevels.h"

constexpr int linelen = 1000;  // longest statement, message text, print argument or file name

// Message levels; information levels 1..9 are indented, 10 and above are written bare at level-10.
constexpr int fatallevel = -3;
constexpr int errorlevel = -2;
constexpr int warnlevel = -1;
constexpr int flushlevel = 0;  // "noflush" switches flushing of the files off, any other text on
// Added to an information level: its lines are written without indent.
constexpr int barelevel = 10;

struct MsgState {
    bool error = false;  // set by an error message, cleared by the executor before each statement
    int screenlevel = infonormal;  // information level of the terminal, infonone .. infodebug
    int protolevel = infonormal;   // information level of the protocol file
    int savedscreen = infonormal;  // levels the executor puts back before each statement
    int savedproto = infonormal;
    int screenlock = 0;  // 0 unlocked, infolock locked
    int protolock = 0;
    int outunit = 0;           // redirection unit in force; not above 0 means none
    bool flush = true;         // flush each line written to the redirection and protocol files
    bool anyerror = false;     // an error message was written since the program started
    bool errorstatus = false;  // stopprog ends with status 1 once an error was written
};
extern const MsgState& msgstate;  // read only: the foundation writes msgrecord (records.h)

// The terminal of the message routines: standard output. Tests point it at a capture (through
// screenrecord, foundation/records.h); every other file reads it only.
extern std::ostream* const& screenout;

// Writes a message of the given level to the destinations its level selects; first gives back
// the print arguments of the message (popargs), leaving those of a message still being built
// around it. An error raises msgstate.error. In an error, a warning or a fatal message the
// control characters of the texts pushed are written visibly (ArgControls::visible).
void writemsg(int level, std::string_view text);

// writemsg at the error and warning levels.
void errormsg(std::string_view text);
void warnmsg(std::string_view text);

// Writes a fatal message and ends the process with status 1.
[[noreturn]] void fatalmsg(std::string_view text);

// writemsg with positive levels raised by barelevel, so that the lines carry no indent (print).
void plainmsg(int level, std::string_view text);

// The checked end of a program's output: flushes standard output, then closes every unit. A
// failure ends the program with status 1: 'Cannot write standard output.' (written to standard
// error instead of the terminal) or the unit table's 'Cannot write file "name".'. A program calls
// it, or stopprog, as its last step.
void finishoutput();

// Ends the process after finishoutput, writing nothing more: with status 0, or 1 when the
// program asked for it through failonerrors and an error message was written.
[[noreturn]] void stopprog();

// Makes the normal end of the program report through its exit status whether any error
// message was written (plotix: a plot file with errors must not look like a success).
void failonerrors();

// Sets, clears and reads the error flag.
void seterrflag();
void clearerrflag();
bool errflag();

// The executor's start: the information levels and their saved copies normal, no unit in force,
// the error flag clear and flushing on, as they are when the program begins.
void startmessages();

// Makes the unit the unit in force (0 for none); the echo of a statement writes to the unit the
// statement had before its own redirection.
void setoutunit(int unit);

// Reports a failed allocation at the given source line and ends the process with status 1.
[[noreturn]] void allocerror(std::string_view sourcefile, int line);

// Sends every failed allocation of the program to allocerror: operator new, and a bad_alloc or
// length_error that no one catches. Called once at program start with the program's name.
void installallochandler(std::string_view program);
