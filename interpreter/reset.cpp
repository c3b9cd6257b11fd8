#include "interpreter/reset.h"

#include <iostream>

#include "foundation/execstate.h"
#include "interpreter/history.h"
#include "interpreter/loops.h"
#include "interpreter/road.h"

void resetinterpreter() {
    resetexecrecords();
    looptable = {};
    stmtin = &std::cin;
    history = History{};
}
