/*
 * Assigns a fresh default value to each language-layer record, which drops the cached
 * specifications, the saved parameter table, any held normal deviate and the clock bases.
 */
#include "language/reset.h"

#include "language/builtins.h"
#include "language/params.h"
#include "language/parspec.h"
#include "language/randoms.h"
#include "language/records.h"
#include "language/results.h"
#include "language/specialvars.h"
#include "language/varstore.h"

void resetlanguage() {
    varrecord = VarStore{};
    settingsrecord = Settings{};
    parrecord = ParTable{};
    savedpars = SavedPars{};
    speccache = SpecCache{};
    resultrecord = Results{};
    protocolstate = ProtocolState{};
    randstate = RandState{};
    gausscache = GaussCache{};
    clockbase = ClockBase{};
    builtinhooks = BuiltinHooks{};
}
