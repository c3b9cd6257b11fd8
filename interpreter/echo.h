#pragma once
// Echo lines: the statements the special variable echo asks to be shown.

#include "interpreter/statement.h"

// Echo modes of settings.echo (its absolute value; a negative value is a locked mode).
constexpr int echounset = 0;  // never set: commands handed back from inside macros
constexpr int echooff = 1;
constexpr int echoon = 2;     // commands handed back to the host
constexpr int echofull = 3;   // every statement, before it runs
constexpr int echolarge = 4;  // as on, framed by empty lines

// The echo mode in force.
int echomode();

// Writes the echo line of the statement to interp.echounit: the
// command word (inside a macro after the macro's name) and the parameters, a parameter with a
// blank in double quotes; broken into lines of 79 and then 75 characters.
void echostmt(const Statement& st);
