#include "simulator/console.h"

#include <algorithm>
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

// The line as the console shows it: a row of numbers as it is, a line that holds a control
// character (a title, a line of the parameter file, a file name) with that character in octal.
static bool showline(std::string_view line) {
    if (std::none_of(line.begin(), line.end(), iscontrol)) return writeline(line);
    return writeline(visiblecontrols(line));
}

void putline(std::string_view line) {
    if (!showline(line)) fatmsg("Cannot write standard output.");
}

void fatmsg(std::string_view text) {
    std::string line = visiblecontrols("*** FATAL ERROR: " + std::string(trimright(text)));
    if (!writeline(line)) {
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
    std::exit(1);
}

}  // namespace sim
