#pragma once
// The executor of the command language. Each call runs statements (from the pending text, the
// host queue, standard input and the lines of macro levels) until one of them has a command word
// that is neither a keyword, a built-in command, an alias nor a definition; it then hands that
// statement back to its host in the host's call record, and keeps its own state for the next
// call. The host answers through the record's mode.

#include <string_view>

#include "foundation/execstate.h"
#include "interpreter/statement.h"

// The fixed arguments a host passes on every call.
struct HostSetup {
    int maxpar = maxpars;        // most parameters of one statement
    std::string_view macroext;   // extension of macro files
    std::string_view libdir;     // directory of restricted names in safe mode; blank for none
    std::string_view initmacro;  // macro run before the first statement; blank for none
    std::string_view helpdir;    // directory of the help texts
};

// The setup of plotix, which the test host shares.
constexpr HostSetup plotixsetup{maxpars, ".trv", "", "", "/help/torva"};

// Answers of the host in hostmode.
constexpr int hostran = 0;      // the host ran the handed-back word (0 and below)
constexpr int hostunknown = 1;  // the host does not know it: look for a macro, else report it
constexpr int hostask = 2;      // look for a macro; without one hand the word back unchanged

// The host protocol: what the host answers and the statement handed back to it. The host keeps
// one record for all its calls; the executor runs its statements in the record's statement.
struct HostCall {
    int mode = hostran;   // the host's answer (hostmode) to the word it was given
    Statement statement;  // after a return: the command word handed back and its parameters
};

// The first call initialises the executor's records and returns. Every later call continues
// the statement loop and returns with the next command word for the host, or with "quit".
// Never returns otherwise: abort, return and exit at the top level, fatal messages and the end
// of standard input end the program inside it.
void executor(const HostSetup& setup, HostCall& call);
