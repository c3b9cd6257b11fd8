#include "foundation/reset.h"

#include <iostream>

#include "foundation/messages.h"
#include "foundation/printargs.h"
#include "foundation/redirect.h"
#include "foundation/units.h"

void resetfoundation() {
    closeallunits();
    msgstate = MsgState{};
    screenout = &std::cout;
    printargs = PrintArgs{};
    redirect = Redirect{};
    programname.clear();
}
