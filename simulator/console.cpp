#include "simulator/console.h"

#include <cstdlib>
#include <string>

#include "simulator/format.h"

namespace sim {

// Writes the line and its line end and flushes them; true when the console took them.
static bool writeline(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), simout);
    std::fputc('\n', simout);
    return std::fflush(simout) == 0 && !std::ferror(simout);
}

void putline(std::string_view line) {
    if (!writeline(line)) fatmsg("Cannot write standard output.");
}

void fatmsg(std::string_view text) {
    std::string line = "*** FATAL ERROR: " + std::string(trimright(text));
    if (!writeline(line)) {
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
    std::exit(1);
}

}  // namespace sim
