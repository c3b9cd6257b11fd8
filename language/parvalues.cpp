/*
 * Matches words against names and choice lists by abbreviation, reads integer and real ranges,
 * adds default file extensions and tests integer expressions. Both matchers take a word that
 * begins one entry, return -1 when it also begins another, and let an exact match settle the
 * choice. The two range readers share readrange and differ only in the evaluator (evalint or
 * evalreal in the caller's context) and in whether a dash may separate the ends.
 */
#include "language/parvalues.h"

#include <algorithm>

#include "foundation/messages.h"
#include "foundation/textutil.h"
#include "language/evaluator.h"
#include "language/values.h"

namespace {

// True when the first n characters of the name, padded with blanks, are the word.
bool beginswith(std::string_view name, std::string_view word) {
    // Positions past the end of the name compare as blanks, so a name shorter than the word
    // matches only when the rest of the word is blank.
    for (std::size_t c = 0; c < word.size(); ++c)
        if ((c < name.size() ? name[c] : ' ') != word[c]) return false;
    return true;
}

// The separator of a range: the first "..", else (when a dash may separate) the first "-" that
// is not the first character. Returns its position and length, npos when there is none.
std::size_t rangeseparator(std::string_view text, bool dash, std::size_t& length) {
    length = 2;
    auto sep = text.find("..");
    // When ".." is present, or no dash may separate, the ".." search decides; a dash at position 0
    // is a minus sign, so "-3" reads as one value while "3-5" splits at position 1.
    if (sep != std::string_view::npos || !dash) return sep;
    length = 1;
    sep = text.find('-');
    return sep == 0 ? std::string_view::npos : sep;
}

// Reads a range through eval, which evaluates one end and returns false when it cannot.
template <class T, class Eval>
bool readrange(std::string_view text, T& lo, T& hi, bool dash, Eval eval) {
    text = trimright(text);
    if (text == "*") return true;
    // The incoming lo and hi are the limits the final test checks; with limits 1..10, "3..5"
    // passes, while "..20" sets hi to 20 and fails.
    const T lo0 = lo, hi0 = hi;
    bool good = true;
    std::size_t seplen = 0;
    auto sep = rangeseparator(text, dash, seplen);
    if (sep == std::string_view::npos) {
        T value{};
        good = eval(text, value);
        if (good) lo = hi = value;
    } else {
        // A separated range needs more than two characters, so ".." alone or "5-" fails.
        good = text.size() > 2;
        if (sep > 0 && good) good = eval(text.substr(0, sep), lo);
        auto upper = text.substr(sep + seplen);
        if (!upper.empty() && good) good = eval(upper, hi);
    }
    return good && lo >= lo0 && lo <= hi0 && hi >= lo && hi <= hi0;
}

}  // namespace

int matchabbrev(std::string_view word, std::span<const std::string> names, int count) {
    word = trimright(word).substr(0, namelen);
    const int n = std::min<int>(count, static_cast<int>(names.size()));
    int found = 0;
    for (int i = 1; i <= n; ++i) {
        const std::string& name = names[static_cast<std::size_t>(i - 1)];
        if (!beginswith(name, word)) continue;
        const bool exact = sametext(name, word);
        // A second name that the word only begins makes the match ambiguous; an exact name after a
        // single partial match still wins.
        if (found != 0 && !exact) return -1;
        found = i;
        if (exact) return i;
    }
    return found;
}

int findchoice(std::string_view value, std::string_view list, std::string_view& choice) {
    value = trimright(value);
    list = trimright(list);
    if (!list.empty() && list.back() == '*') list.remove_suffix(1);
    if (value.find('|') != std::string_view::npos) return 0;

    // The first "|" at or after from that the value follows; npos when there is none.
    auto barbefore = [&](std::size_t from) {
        for (auto p = list.find('|', from); p != std::string_view::npos; p = list.find('|', p + 1))
            if (list.substr(p + 1).starts_with(value)) return p;
        return std::string_view::npos;
    };
    std::size_t pos = 0;
    if (!list.starts_with(value)) {
        auto bar = barbefore(0);
        if (bar == std::string_view::npos) return 0;
        pos = bar + 1;
    }
    const std::size_t end = pos + value.size();
    // With list "left|lower|right", "l" begins "left" and also "lower", giving -1; "le" gives 1;
    // "lower" ends at a "|", so it counts as exact and gives 2.
    if (end < list.size() && list[end] != '|' && barbefore(pos) != std::string_view::npos)
        return -1;
    choice = list.substr(pos, list.find('|', pos) - pos);
    // The choice number is one more than the number of bars in front of it.
    return 1 +
           static_cast<int>(std::count(list.begin(), list.begin() + static_cast<long>(pos), '|'));
}

int matchchoice(std::string& value, std::string_view list) {
    std::string_view choice;
    const int k = findchoice(value, list, choice);
    if (k > 0 && trimright(list).ends_with('*')) value.assign(choice);
    return k;
}

bool intrange(EvalContext& ev, std::string_view text, std::int32_t& lo, std::int32_t& hi) {
    return readrange(text, lo, hi, true, [&ev](std::string_view expr, std::int32_t& end) {
        int status = 0;
        auto v = evalint(ev, expr, status);
        if (status != 0) return false;
        end = v;
        return true;
    });
}

bool realrange(EvalContext& ev, std::string_view text, double& lo, double& hi) {
    return readrange(text, lo, hi, false, [&ev](std::string_view expr, double& end) {
        int status = 0;
        auto v = evalreal(ev, expr, status);
        if (status != 0) return false;
        end = v;
        return true;
    });
}

void defaultext(std::string& name, std::string_view ext) {
    if (trimright(name).empty()) return;
    eraseleading(name);
    name.resize(trimright(name).size());
    if (name.back() == '|') {
        name.pop_back();
        return;
    }
    ext = trimright(ext);
    if (name == "*" || ext.empty()) return;
    // With ext ".dat", "data" becomes "data.dat"; "run.1/data" also gets it, because its last "."
    // lies before the last "/"; "a.txt" stays as it is.
    auto mark = name.rfind(ext.front());
    auto slash = name.rfind('/');
    if (mark == std::string::npos || (slash != std::string::npos && mark < slash)) {
        name.append(ext);
        if (name.size() > linelen) name.resize(linelen);
    }
}

bool nonzeroexpr(EvalContext& ev, std::string_view text, bool& failed) {
    int status = 0;
    auto v = evalint(ev, trimright(text), status);
    failed = status != 0;
    return !failed && v != 0;
}
