// Output redirection: a statement ending with ">name" or ">>name" (optionally followed by ".")
// writes its output into a file on one of the redirection units instead of the terminal.
#pragma once

#include "foundation/execstate.h"
#include "foundation/units.h"

#include <array>
#include <string>
#include <string_view>

// The redirection files: each is open on its unit under its name (units.h).
struct Redirect {
    DepthTable<std::string> depthname;  // last name given at each depth, kept for the whole run
    DepthTable<int> unitdepth{};        // unit in force for each depth's statements, 0 for none;
                                        // negative when it came from a one-statement redirection
    bool once = false;                  // the last redirection word ended with "."
};

// Begins a statement: the print arguments a message never took are dropped, the information
// levels go back to their saved copies, the file of a one-statement redirection that the depth
// does not keep is closed, and the unit of the current depth is in force again.
void beginstatement();

// A macro level entered at the depth writes to the unit in force, remembered as one-statement
// when the statement that entered it redirected for itself only.
void enterredirection(int depth);

// The level at the depth ends: a one-statement redirection of the statement that entered it is
// closed before the next statement.
void leaveredirection(int depth);

// Carries out one redirection word (">" or ">>" directly followed by the file name, optionally
// ending with "."): reuses the unit that already holds the file or opens it on a free (or
// reclaimed) unit, and makes that unit the unit in force (msgstate.outunit). A ">" file is
// emptied only when the first line is written to it, so a statement that writes nothing leaves
// it as it was; a ">>" file is continued. Sets redirect.once. Failures are reported as errors;
// in safe mode a name that is not a restricted name ends the program, also when its file is
// already open.
void redirectout(std::string_view word);

// Closes the redirection file on the unit (41..59) before its file goes away (the closer its
// unit records): every depth that had it in force, and the statement now running, write to the
// terminal instead, so no later output reaches the unit after another file has taken it.
void closeredirection(int unit);
