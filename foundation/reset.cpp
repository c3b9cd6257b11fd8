/*
 * Closes every unit, then replaces each foundation record with a default-constructed value and
 * points the terminal back at standard output.
 */
#include "foundation/reset.h"

#include <iostream>

#include "foundation/messages.h"
#include "foundation/printargs.h"
#include "foundation/records.h"
#include "foundation/redirect.h"
#include "foundation/units.h"

void resetfoundation() {
    closeallunits();
    msgrecord = MsgState{};
    screenrecord = &std::cout;
    printargs = PrintArgs{};
    redirect = Redirect{};
    programname.clear();
}
