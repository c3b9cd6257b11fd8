#include "language/reset.h"

#include "language/builtins.h"
#include "language/params.h"
#include "language/parspec.h"
#include "language/randoms.h"
#include "language/results.h"
#include "language/specialvars.h"
#include "language/varstore.h"

void resetlanguage() {
    varstore = VarStore{};
    settings = Settings{};
    partable = ParTable{};
    savedpars = SavedPars{};
    speccache = SpecCache{};
    results = Results{};
    protocolstate = ProtocolState{};
    randstate = RandState{};
    gausscache = GaussCache{};
    clockbase = ClockBase{};
    builtinhooks = BuiltinHooks{};
}
