#include "language/reset.h"

#include "language/params.h"
#include "language/parspec.h"
#include "language/randoms.h"
#include "language/results.h"
#include "language/varstore.h"

void resetlanguage() {
    varstore = VarStore{};
    partable = ParTable{};
    savedpars = SavedPars{};
    speccache = SpecCache{};
    results = Results{};
    randstate = RandState{};
    gausscache = GaussCache{};
    clockbase = ClockBase{};
}
