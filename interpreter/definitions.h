#pragma once
// User-defined commands and subroutines: "command name [argname ...]" and "subroutine name
// [argname ...]" inside a macro record the lines up to the matching "end"; a statement whose
// command word names a definition runs those lines as a new macro level. Commands stay defined
// until the program ends, subroutines until the level that defined them ends. The definitions
// are in interp.deftable (interpreter/state.h).

#include <string_view>

#include "interpreter/statement.h"

constexpr int defgrowth = 200;  // headroom of the definition table's growth

// The number (from 1) of the newest definition whose name equals name, trailing blanks ignored; 0
// when none.
int finddef(std::string_view name);

// The statements "command" and "subroutine": "command" alone lists the definitions; with a name
// either starts recording a definition (only inside a macro).
void commandcmd(const Statement& st);

// Takes a line read while a definition is being recorded, its continuation lines joined: the
// "end" that matches the definition files it (the newest of its name from then on); any other
// line is stored unchanged, its comment too.
void recorddef(std::string_view line);

// Runs definition k (from 1) as a new macro level with the statement's parameters as its
// arguments; the level is named after the defining macro and the command word. At the depth
// limit only the error of entermacro.
void calldef(const Statement& st, int k);
