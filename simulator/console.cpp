#include "simulator/console.h"

#include <cstdlib>
#include <string>

#include "simulator/format.h"

namespace sim {

void putline(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), simout);
    std::fputc('\n', simout);
}

void fatmsg(std::string_view text) {
    std::string line = "*** FATAL ERROR: " + std::string(trimright(text));
    putline(line);
    if (std::fflush(simout) != 0 || std::ferror(simout)) {
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
    std::exit(1);
}

void flushconsole() {
    if (std::fflush(simout) != 0 || std::ferror(simout)) fatmsg("Cannot write standard output.");
}

}  // namespace sim
