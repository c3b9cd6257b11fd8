#pragma once
// The one reset of the interpreter's records.

// Puts every global record of the interpreter back to its state at program start: the
// executor's state, the settings, the quote mask, the alias and definition tables, the host
// protocol, the loop table, the statement input and the statement history.
void resetinterpreter();
