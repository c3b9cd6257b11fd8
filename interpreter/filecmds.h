#pragma once
// The commands that reach the operating system: remove, system, chdir (also cd) and sleep.
// The dispatch refuses system and chdir in safe mode before they run.

#include <span>
#include <string>

#include "foundation/words.h"
#include "language/evalcontext.h"

// Deletes the named files in order. A name that does not exist is passed over; in safe mode each
// name is first checked as a restricted name. A file still open on a unit is closed through the
// owner of that unit first (the PostScript output, the protocol file, a redirection file, a
// readline file). A file that cannot be deleted is the error 'Cannot remove file "name".' and
// ends the command. Without a name the error "Missing parameter.".
void removecmd(std::span<const Word> params, int n);

// Runs the parameters, joined with blanks, through the command shell and waits for it; without
// parameters the shell of the environment variable SHELL ("sh" when unset or blank).
void systemcmd(std::span<const Word> params, int n);

// Changes the working directory to the one parameter.
void chdircmd(std::span<const Word> params, int n);

// Checks that the one parameter is an integer expression and returns at once.
void sleepcmd(EvalContext& ev, std::span<const Word> params, int n);
