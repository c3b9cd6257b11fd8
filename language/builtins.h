#pragma once
// The built-in functions of the expression language: clocks, date and time, random numbers, the
// running macro, the process, the plot state, the working directory, and queries on variables,
// files, macro files, user-defined commands, the environment, named results and texts.

#include <span>
#include <string_view>

#include "language/values.h"

// Calls the built-in function of the name (trailing blanks ignored; small letters only) on the
// caller's single values. slots holds the numbers (from 1) of the argument slots in order, or for
// a call without arguments (nargs 0) the one slot that receives the result; the result always
// goes into slot slots[0], whose type becomes the result's type, or 0 when the name is not known
// for these arguments or the call fails. Later argument slots are left as they are. Writes no
// message. rand and gauss advance the random generators; nothing else changes state.
void builtinfn(std::string_view name, std::span<const int> slots, int nargs, OperandSlots& s);

// The interpreter's lookup of user-defined commands, which existcommand asks: the number (from 1)
// of the newest definition of the name, 0 for none.
using DefFinder = int (*)(std::string_view name);

// What the built-in functions ask of the layer above.
struct BuiltinHooks {
    DefFinder finddef = nullptr;  // none: no command is defined
};

// Hands the lookup of definitions over; the executor does so at its first call.
void setdeffinder(DefFinder finder);

// The host identifier: always 0.
int hostid();

// Ends the text at its first NUL character: that character and all after it become blanks.
void fromcstr(std::span<char> text);
