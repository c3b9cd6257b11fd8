#pragma once
// The writable records of the language layer. Only the language's files include this header (and
// the tests and benchmarks, to set up a case); cmake/checklayers.sh refuses it anywhere else.
// Every other file reads the records the layers above need through their const views, which the
// compiler keeps from being written: varstore (language/varstore.h), settings
// (language/specialvars.h), partable (language/params.h) and results (language/results.h). The
// random and clock states, the protocol file of safe mode and the hooks of the layer above they
// reach only through the language's routines (uniformrand, applysetting, setdeffinder, ...); the
// parameter parser's own records are in language/parspec.h, which is the language's alone too.

#include "language/builtins.h"
#include "language/params.h"
#include "language/randoms.h"
#include "language/results.h"
#include "language/specialvars.h"
#include "language/varstore.h"

extern VarStore varrecord;       // the variables; written by the store's routines and setvar
extern Settings settingsrecord;  // written by the special variables (applysetting)
extern ParTable parrecord;       // written by the parameter parser
extern Results resultrecord;     // results; written by setresult and clearresults

inline RandState randstate;          // the uniform generator (uniformrand)
inline GaussCache gausscache;        // the held normal deviate (gaussrand)
inline ClockBase clockbase;          // the first clock readings (cpusecs, wallsecs)
inline ProtocolState protocolstate;  // the protocol file open when safe mode began
inline BuiltinHooks builtinhooks;    // what the built-in functions ask of the layer above
