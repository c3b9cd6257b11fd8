/*
 * Restores the executor record, interp, loop table, statement input and history to their start
 * state.
 */
#include "interpreter/reset.h"

#include <iostream>

#include "interpreter/history.h"
#include "interpreter/loops.h"
#include "interpreter/sources.h"
#include "interpreter/state.h"

void resetinterpreter() {
    resetexecrecord();
    interp = Interp{};
    looptable = {};
    stmtin = &std::cin;
    history = History{};
}
