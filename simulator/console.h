// The console of vapron: the lines of its report and its one failure path. Every control
// character of a line (a code below 32 but the tab, and 127), which only a text from the
// parameter file or a file name can bring, is written as "\" and its three octal digits
// ("\033"), so that nothing raw reaches the terminal.
#pragma once

#include <cstdio>
#include <string_view>

namespace sim {

// Where the report goes: standard output. Tests point it at a file of their own.
inline std::FILE* simout = stdout;

// Writes the text and a line end to the console and hands them on at once, so that a long run
// shows its progress through a pipe or in a file as it goes. A failed write ends the program.
void putline(std::string_view line);

// Writes "*** FATAL ERROR: " and the text without trailing blanks as one line on the console and
// ends the program with exit status 1. When the console cannot take the line, it goes to
// standard error as well.
[[noreturn]] void fatmsg(std::string_view text);

}  // namespace sim
