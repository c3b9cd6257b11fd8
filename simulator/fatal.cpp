/*
 * Writes the text, trimmed of trailing blanks, as a fatal-error line on standard output, then
 * exits with status 1.
 */
#include "fatal.h"

#include <cstdio>
#include <cstdlib>

namespace sim {

void fatmsg(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    std::fputs("*** FATAL ERROR: ", stdout);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    // exit flushes standard output, so the line is written before the program ends.
    std::exit(1);
}

}  // namespace sim
