#pragma once
// The writable records of the foundation. Only the foundation's files include this header (and
// the tests and benchmarks, to set up a case); cmake/checklayers.sh refuses it anywhere else.
// The layers above read the message state and the terminal through their const views msgstate
// and screenout (foundation/messages.h), which the compiler keeps from being written; the print
// arguments, the redirection table and the program's name they reach only through the
// foundation's routines (the pushes, beginstatement, enterredirection, installallochandler, ...).

#include <iosfwd>
#include <string>

#include "foundation/messages.h"
#include "foundation/printargs.h"
#include "foundation/redirect.h"

extern MsgState msgrecord;          // msgstate
extern std::ostream* screenrecord;  // screenout

// The print arguments of the message being built.
inline PrintArgs printargs;

// The redirection names and units per depth.
inline Redirect redirect;

// The name of the running program, given by its main to installallochandler; the allocation
// message names it as the source of the failure.
inline std::string programname;
