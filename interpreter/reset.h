#pragma once
// The one reset of the interpreter's records.

// Puts every global record of the interpreter back to its state at program start: the
// executor's record (foundation/execrecord.h), its own state (interpreter/state.h: the alias and
// definition tables and the host queue among it), the loop table, the statement input and the
// statement history.
void resetinterpreter();
