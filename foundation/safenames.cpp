#include "foundation/safenames.h"

#include "foundation/execstate.h"
#include "foundation/messages.h"
#include "foundation/printargs.h"
#include "foundation/textutil.h"

#include <algorithm>
#include <string>

namespace {

// True when the name lies below the safe directory: it begins with the directory, and the
// directory ends there at a "/" ("/srv/safeX" is not below "/srv/safe"). A blank directory holds
// nothing.
bool belowsafedir(std::string_view name, std::string_view dir) {
    if (dir.empty() || !name.starts_with(dir)) return false;
    return dir.back() == '/' || name.size() == dir.size() || name[dir.size()] == '/';
}

}  // namespace

void safename(std::string_view name) {
    if (!execstate.safemode) return;
    name = trimright(name);
    const std::string_view dir = trimleft(trimright(execstate.safedir));

    const auto n = static_cast<int>(name.size());
    int p = 1;  // first position of the tail the rules test
    bool checkchars = true;
    if (n >= 2) {
        if (name.starts_with("./")) p = 3;
        if (belowsafedir(name, dir)) {
            p = static_cast<int>(dir.size()) + 1;
            checkchars = false;
        }
    }
    if (n < p) fatalmsg("Empty restricted filename.");
    if (n > std::min(p + maxsafetail - 1, maxsafename)) fatalmsg("Restricted filename too long.");
    const std::string_view tail = name.substr(static_cast<std::size_t>(p - 1));
    if (tail.find("..") != std::string_view::npos)
        fatalmsg("Restricted filename with \"..\" is illegal.");
    if (!checkchars || tail.find_first_not_of(safealphabet) == std::string_view::npos) return;
    std::string text = "Illegal restricted filename ";
    text += pushqstr(name);
    text += '.';
    fatalmsg(text);
}
