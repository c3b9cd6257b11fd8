#include "interpreter/history.h"

#include <algorithm>
#include <string_view>

#include "foundation/messages.h"
#include "foundation/printargs.h"
#include "foundation/textutil.h"
#include "interpreter/state.h"

namespace {

std::string& historyline(int j) { return history.lines[static_cast<std::size_t>(j % historylen)]; }

void store(std::string_view stmt) {
    historyline(history.count).assign(trimright(stmt));
    ++history.count;
}

// The statement becomes text (which may be a stored statement): shown, stored, then run.
void takerecalled(std::string& st, std::string_view text) {
    st.assign(trimright(text.substr(0, linelen)));
    writemsg(infominimal, pushstr(st));
    store(st);
}

// "^old^new^": the newest statement with the first occurrence of old replaced by new. Without
// a closing "^" the new text is what follows the second "^", trailing blanks removed.
bool correct(std::string& st) {
    const std::string_view t = std::string_view(st).substr(1);
    const auto p = t.find('^');
    if (p == std::string_view::npos || p == 0 || history.count == 0) {
        errormsg("Modifier failed.");
        return false;
    }
    const auto old = t.substr(0, p);
    auto u = t.substr(p + 1);
    const auto close = u.find('^');
    const auto replacement = close == std::string_view::npos ? trimright(u) : u.substr(0, close);
    const std::string_view prev = historyline(history.count - 1);
    const auto at = prev.find(old);
    if (at == std::string_view::npos) {
        errormsg("Modifier failed.");
        return false;
    }
    std::string edited(prev.substr(0, at));
    edited.append(replacement);
    edited.append(prev.substr(at + old.size()));
    takerecalled(st, edited);
    return true;
}

// "!text": the newest kept statement that begins with text; "!!" the newest of all.
bool recall(std::string& st) {
    if (trimright(st) == "!!" && history.count > 0) {
        st.resize(1);
        st.append(historyline(history.count - 1));
    }
    const std::string_view text = trimright(std::string_view(st).substr(1));
    if (text.empty()) {
        errormsg("Illegal statement recall.");
        return false;
    }
    for (int j = history.count - 1; j >= std::max(history.count - historylen, 0); --j) {
        const std::string& kept = historyline(j);
        if (!kept.starts_with(text)) continue;
        takerecalled(st, kept);
        return true;
    }
    errormsg("No matching statement found.");
    return false;
}

}  // namespace

bool recallstmt(std::string& st) {
    if (history.count < 0) {
        for (auto& line : history.lines) line.clear();
        history.count = 0;
    }
    if (!st.starts_with('^') && !st.starts_with('!')) {
        store(st);
        return true;
    }
    // A recall rewrites the statement as an alias does, and is bounded the same way: a line that
    // recalls itself after a ";" ("print c;!!") would otherwise run for ever.
    if (++interp.aliasgen > maxaliasgen) {
        std::string text = "Recall ";
        text += pushqstr(st);
        text += " repeated more than ";
        text += pushint(maxaliasgen);
        text += " times.";
        errormsg(text);
        return false;
    }
    return st.starts_with('^') ? correct(st) : recall(st);
}
