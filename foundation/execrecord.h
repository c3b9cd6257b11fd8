#pragma once
// The writable executor's record. Only the interpreter's files include this header (and the
// tests, which set up a depth or safe mode); cmake/checklayers.sh refuses it anywhere else, and
// every other file reads the record through execstate (foundation/execstate.h), which is const.

#include "foundation/execstate.h"

extern ExecState execrecord;

// Puts the record back to its start; resetinterpreter calls it, and the tests of the lower
// layers, which cannot reach the interpreter.
void resetexecrecord();
