// The one failure path of vapron.
#pragma once

#include <string_view>

namespace sim {

// Writes "*** FATAL ERROR: " and the text without trailing blanks as one line on standard output
// and ends the program with exit status 1.
[[noreturn]] void fatmsg(std::string_view text);

}  // namespace sim
