#include "language/substitution.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "foundation/messages.h"
#include "foundation/printargs.h"
#include "foundation/textutil.h"
#include "language/evaluator.h"
#include "language/outformat.h"
#include "language/records.h"
#include "language/specialvars.h"
#include "language/values.h"
#include "language/varstore.h"

namespace {

constexpr char escapedmark = 'E';
constexpr std::size_t none = std::string_view::npos;

// The text that replaces the reference being worked (a variable's value, an evaluation's result,
// an item or a formatted number of it), in a line of substrefs' own: it is never longer.
struct RefText {
    SlotText chars;
    std::size_t len = 0;

    std::string_view view() const { return {chars.data(), len}; }
    // The text may lie in chars itself.
    void assign(std::string_view text) {
        len = std::min(text.size(), chars.size());
        if (len > 0) std::memmove(chars.data(), text.data(), len);
    }
};

// A reference found in the statement: characters [start, end) and what replaces them.
struct Reference {
    std::size_t start = 0, end = 0;
    char marker = '$';
    bool braced = false;  // ${expression}
    std::int64_t first = 1, last = 0;
};

// Messages that name user text show it between double quotes as it stands, its trailing blanks
// included.
void reportquoted(std::string_view head, std::string_view text) {
    const auto shown = trimright(text);
    std::string message(head);
    message += '"';
    message += pushstr(shown);
    message.append(text.size() - shown.size(), ' ');
    message += "\".";
    errormsg(message);
}

bool escaped(const std::string& mask, std::size_t i) {
    return i < mask.size() && mask[i] == escapedmark;
}

// A text whose first and last characters are single quotes loses them, and a doubled quote
// inside becomes one: the text that the quoted value stands for.
void unquote(RefText& text) {
    auto& c = text.chars;
    if (text.len < 2 || c[0] != '\'' || c[text.len - 1] != '\'') return;
    std::size_t n = 0;
    for (std::size_t i = 1; i + 1 < text.len; ++i) {
        c[n++] = c[i];
        if (c[i] == '\'' && c[i + 1] == '\'' && i + 2 < text.len) ++i;
    }
    text.len = n;
}

// Evaluates an expression into the result; texts come without quotes.
bool evaluate(EvalContext& ev, std::string_view expr, RefText& result) {
    const Value& value = evalexpr(ev, expr, typefail);
    if (value.type < typeint || value.type > typetext) return false;
    if (value.type == typetext)
        result.assign(textof(value));
    else
        result.len = valuetext(value, settingsrecord.digits, result.chars).size();
    return true;
}

// The ")" that closes the "(" at open: nesting counted, single quotes switch quoting. The first
// ":" at any nesting level goes into colon. none when the text ends first.
std::size_t closingparen(std::string_view s, std::size_t open, std::size_t& colon) {
    bool quoted = false;
    int nesting = 0;
    colon = none;
    for (std::size_t i = open + 1; i < s.size(); ++i) {
        if (s[i] == '\'') quoted = !quoted;
        if (quoted) continue;
        if (s[i] == '(') ++nesting;
        if (s[i] == ')' && nesting-- == 0) return i;
        if (s[i] == ':' && colon == none) colon = i;
    }
    return none;
}

// $name: the value of the variable, else the value of the expression name or the call
// name(arguments).
bool namereference(EvalContext& ev, std::string_view s, Reference& ref, RefText& result) {
    const std::size_t p = ref.start + 1;
    std::size_t n = 0;
    while (p + n < s.size() && identchar(s[p + n])) ++n;
    if (n == 0) {
        errormsg("Missing variable or function name.");
        return false;
    }
    const auto name = s.substr(p, n);
    ref.end = p + n;
    if (int k = findvar(name)) {
        const auto& value = varrecord.values[static_cast<std::size_t>(k - 1)];
        if (nullvalue(value)) {
            reportquoted("Undefined variable ", name);
            return false;
        }
        result.assign(trimright(value));
        if (ref.marker == '$') unquote(result);
        return true;
    }
    auto expr = name;
    std::size_t colon = none;
    if (ref.end < s.size() && s[ref.end] == '(') {
        auto close = closingparen(s, ref.end, colon);
        if (close != none) {
            ref.end = close + 1;
            expr = s.substr(p, ref.end - p);
        }
    }
    if (evaluate(ev, expr, result)) return true;
    reportquoted("Illegal variable or function call ", expr);
    return false;
}

// ${expression}: up to the first unescaped "}"; braces do not nest.
bool bracedreference(EvalContext& ev, std::string_view s, const std::string& mask, Reference& ref,
                     RefText& result) {
    const std::size_t from = ref.start + 2;
    std::size_t close = from;
    while (close < s.size() && (s[close] != '}' || escaped(mask, close))) ++close;
    if (close >= s.size()) {
        errormsg("Missing \"}\".");
        return false;
    }
    if (close == from) {
        errormsg("Missing variable or function name.");
        return false;
    }
    ref.end = close + 1;
    const auto expr = s.substr(from, close - from);
    if (evaluate(ev, expr, result)) return true;
    reportquoted("Illegal expression ", expr);
    return false;
}

// Item k of the result: without blanks around it, and unquoted for "$"; empty when the result
// has fewer items or the item is empty.
void selectitem(int k, char marker, RefText& result) {
    const std::string_view list = trimright(result.view());
    std::string_view item;
    for (std::size_t from = 0, n = 1; !list.empty(); ++n) {
        const std::size_t end = itemend(list, from);
        if (n == static_cast<std::size_t>(k)) {
            item = list.substr(from, end - from);
            break;
        }
        if (end >= list.size()) break;
        from = end + 1;
    }
    result.assign(trimleft(trimright(item)));
    if (marker == '$') unquote(result);
}

// The result written with a format; a text that begins with "." gets a "0" in front.
bool applyformat(std::string_view inside, RefText& result) {
    std::string format = "(";
    format += inside;
    format += ')';
    format.resize(std::min(format.size(), maxformatlen));
    if (std::string formatted; formatvalue(format, result.view(), formatted)) {
        if (!formatted.empty() && formatted.front() == '.') formatted.insert(0, 1, '0');
        // A text wider than a line could never be put into the statement.
        if (formatted.size() > result.chars.size()) {
            errormsg("Command line too long.");
            return false;
        }
        result.assign(formatted);
        return true;
    }
    std::string message = "Illegal selector/format ";
    message += pushstr(format);
    message += " for expression ";
    message += pushqstr(result.view());
    message += '.';
    errormsg(message);
    return false;
}

// A selector in parentheses after the reference: an item number, a format or a range of positions.
bool selector(EvalContext& ev, std::string_view s, const std::string& mask, Reference& ref,
              RefText& result) {
    ref.first = 1;
    ref.last = static_cast<std::int64_t>(result.len);
    if (ref.end >= s.size() || s[ref.end] != '(') return true;
    if (ref.braced && escaped(mask, ref.end)) return true;
    std::size_t colon = none;
    const auto close = closingparen(s, ref.end, colon);
    if (close == none) {
        errormsg("Missing \")\".");
        return false;
    }
    const auto open = ref.end;
    ref.end = close + 1;
    if (colon == none) {
        const auto inside = s.substr(open + 1, close - open - 1);
        int status = 0;
        const std::int32_t k = evalint(ev, inside, status);
        if (status == 0 && k >= 1) {
            selectitem(k, ref.marker, result);
            ref.last = static_cast<std::int64_t>(result.len);
            return true;
        }
        if (!applyformat(inside, result)) return false;
        ref.last = static_cast<std::int64_t>(result.len);
        return true;
    }
    if (!readselbound(ev, s.substr(open + 1, colon - open - 1), 1, ref.first, reportquoted))
        return false;
    if (!readselbound(ev, s.substr(colon + 1, close - colon - 1),
                      static_cast<std::int64_t>(result.len), ref.last, reportquoted))
        return false;
    ref.first = std::max<std::int64_t>(ref.first, 1);
    return true;
}

// Puts positions first..last of the result in place of the reference (blanks beyond its end, at
// least position 1, nothing when last is below first). Between two single quotes every quote of
// the text put in is doubled, so that it stays one quoted text.
bool replace(std::string& s, std::string& mask, const Reference& ref, char maskchar,
             const RefText& result, std::size_t& insertedlen) {
    const std::int64_t last = std::max<std::int64_t>(ref.last, 1);
    const std::int64_t count = last >= ref.first ? last - ref.first + 1 : 0;
    const std::size_t rest = s.size() - (ref.end - ref.start);
    const bool quoted =
        ref.start > 0 && s[ref.start - 1] == '\'' && ref.end < s.size() && s[ref.end] == '\'';
    if (count > linelen - static_cast<std::int64_t>(rest)) {
        errormsg("Command line too long.");
        return false;
    }
    const auto charat = [&result](std::int64_t pos) {
        return pos <= static_cast<std::int64_t>(result.len)
                   ? result.chars[static_cast<std::size_t>(pos - 1)]
                   : ' ';
    };
    std::size_t size = 0;
    for (std::int64_t pos = ref.first; pos <= ref.first + count - 1; ++pos)
        size += quoted && charat(pos) == '\'' ? 2 : 1;
    if (rest + size > linelen) {
        errormsg("Command line too long.");
        return false;
    }
    s.replace(ref.start, ref.end - ref.start, size, ' ');
    std::size_t at = ref.start;
    for (std::int64_t pos = ref.first; pos <= ref.first + count - 1; ++pos) {
        const char c = charat(pos);
        s[at++] = c;
        if (quoted && c == '\'') s[at++] = c;
    }
    mask.replace(ref.start, ref.end - ref.start, size, maskchar);
    insertedlen = size;
    return true;
}

// The last unescaped marker before top; none when there is none.
std::size_t lastmarker(const std::string& s, const std::string& mask, std::size_t top) {
    for (std::size_t i = top; i-- > 0;)
        if ((s[i] == '$' || s[i] == '%') && !escaped(mask, i)) return i;
    return none;
}

}  // namespace

bool readselbound(EvalContext& ev, std::string_view bound, std::int64_t blankvalue,
                  std::int64_t& value,
                  void (*report)(std::string_view head, std::string_view text)) {
    if (trimright(bound).empty()) {
        value = blankvalue;
        return true;
    }
    int status = 0;
    value = evalint(ev, bound, status);
    if (status == 0) return true;
    report("Illegal expression ", bound);
    return false;
}

// Every marker right of a replaced reference has been worked already, so the next search starts
// at the end of the text just put in.
bool substrefs(EvalContext& ev, std::string& statement, std::string& mask) {
    if (mask.size() != statement.size()) mask.resize(statement.size(), ' ');
    RefText result;
    std::size_t top = statement.size();
    for (int replaced = 0;; ++replaced) {
        const std::size_t k = lastmarker(statement, mask, top);
        if (k == none) return true;
        if (replaced == maxsubstitutions) {
            errormsg("Too many substitutions in one statement: a variable may refer to itself.");
            return false;
        }
        const std::string_view s(statement);
        Reference ref;
        ref.start = k;
        ref.marker = s[k];
        ref.braced = k + 1 < s.size() && s[k + 1] == '{' && !escaped(mask, k + 1);
        if (ref.braced ? !bracedreference(ev, s, mask, ref, result)
                       : !namereference(ev, s, ref, result))
            return false;
        if (!selector(ev, s, mask, ref, result)) return false;
        if (!ref.braced && k > 0 && s[k - 1] == '{' && !escaped(mask, k - 1) &&
            ref.end < s.size() && s[ref.end] == '}' && !escaped(mask, ref.end)) {
            ref.start = k - 1;
            ++ref.end;
        }
        std::size_t insertedlen = 0;
        if (!replace(statement, mask, ref, mask[k], result, insertedlen)) return false;
        top = ref.start + insertedlen;
    }
}
