#pragma once
// The one reset of the foundation's records.

// Puts every global record of the foundation back to its state at program start: the unit table
// (every unit closed, as closeunit does), the message settings, the terminal (standard output),
// the print arguments, the redirection names and the program name. The allocation handlers that
// installallochandler set up stay in place. The executor's record of execstate.h is the
// interpreter's; resetinterpreter puts it back (resetexecrecord).
void resetfoundation();
