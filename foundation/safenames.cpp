#include "foundation/safenames.h"

#include "foundation/execstate.h"
#include "foundation/messages.h"
#include "foundation/printargs.h"
#include "foundation/textutil.h"

#include <algorithm>
#include <string>

namespace {

// The length of the prefix that puts the name below the safe directory: the directory and the
// "/" that ends it ("/srv/safeX" is not below "/srv/safe"); 0 when the name is not below it.
std::size_t safeprefix(std::string_view name, std::string_view dir) {
    if (dir.empty() || dir.size() > name.size() || !name.starts_with(dir)) return 0;
    if (dir.back() == '/' || name.size() == dir.size()) return dir.size();
    return name[dir.size()] == '/' ? dir.size() + 1 : 0;
}

}  // namespace

void safename(std::string_view name) {
    if (!execstate.safemode) return;
    name = trimright(name);
    std::string_view dir = trimright(execstate.safedir);
    dir.remove_prefix(std::min(dir.find_first_not_of(' '), dir.size()));

    const auto n = static_cast<int>(name.size());
    int p = 1;            // first position of the tail the rules test
    bool checkchars = true;
    if (n >= 2) {
        if (name.starts_with("./")) p = 3;
        if (auto prefix = safeprefix(name, dir); prefix > 0) {
            p = static_cast<int>(prefix) + 1;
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
