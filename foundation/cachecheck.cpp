#include "foundation/cachecheck.h"

#include <cstdlib>
#include <iostream>
#include <string>

void cachefault(std::string_view cache, std::string_view detail) {
    std::string text = "*** FATAL ERROR: Internal error: the kept ";
    text.append(cache);
    text += " differs from what it is derived from (";
    text.append(detail);
    text += ").\n";
    // Straight to standard output without the message routines: the fault may lie in what they use.
    std::cout << text << std::flush;
    std::_Exit(1);
}
