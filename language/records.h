#pragma once
// The writable records of the language layer that the layers above read. Only the language's
// files include this header (and the tests and benchmarks, to set up a case); cmake/checklayers.sh
// refuses it anywhere else. Every other file reads the records through their const views, which
// the compiler keeps from being written: varstore (language/varstore.h), settings
// (language/specialvars.h) and partable (language/params.h).

#include "language/params.h"
#include "language/specialvars.h"
#include "language/varstore.h"

extern VarStore varrecord;       // the variables; written by the store's routines and setvar
extern Settings settingsrecord;  // written by the special variables (applysetting)
extern ParTable parrecord;       // written by the parameter parser
