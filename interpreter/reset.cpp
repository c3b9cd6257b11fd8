#include "interpreter/reset.h"

#include <iostream>

#include "interpreter/history.h"
#include "interpreter/loops.h"
#include "interpreter/road.h"
#include "interpreter/state.h"

void resetinterpreter() {
    resetexecrecord();
    interp = Interp{};
    quotemask.clear();
    hostmode = 0;
    hostline.clear();
    hostpars.clear();
    hostnpar = 0;
    hostqueue.clear();
    looptable = {};
    stmtin = &std::cin;
    history = History{};
}
