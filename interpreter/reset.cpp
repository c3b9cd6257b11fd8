#include "interpreter/reset.h"

#include <iostream>

#include "foundation/execstate.h"
#include "interpreter/road.h"

void resetinterpreter() {
    execstate = ExecState{};
    settings = Settings{};
    quotemask.clear();
    aliastable = AliasTable{};
    deftable = DefTable{};
    hostmode = 0;
    hostline.clear();
    hostpars.clear();
    hostnpar = 0;
    hostqueue.clear();
    stmtin = &std::cin;
}
