#include "language/params.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <tuple>
#include <type_traits>

#include "foundation/cachecheck.h"
#include "foundation/messages.h"
#include "foundation/numtext.h"
#include "foundation/printargs.h"
#include "foundation/textutil.h"
#include "language/evaluator.h"
#include "language/parspec.h"
#include "language/records.h"
#include "language/specialvars.h"
#include "language/values.h"
#include "language/varstore.h"

ParTable parrecord;
const ParTable& partable = parrecord;

namespace {

constexpr std::int32_t intopen = 10000000;  // the ends of an integer range left open
constexpr double realopen = double(1.0e20f);
constexpr std::size_t intboundlen = 20;  // characters read of a bound
constexpr std::size_t realboundlen = 40;

// The text with every "%" doubled, so that it can stand in a message text as itself.
std::string literal(std::string_view text) {
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '%') out += '%';
    }
    return out;
}

// ---- Reading a specification -------------------------------------------------------------

// Reads a bound, a plain decimal constant of which only the first limit characters count and
// blanks are ignored (a blank bound is 0). Returns false when it is no such number.
template <class T>
bool readbound(std::string_view text, std::size_t limit, T& value) {
    std::string digits;
    for (char c : text.substr(0, limit))
        if (c != ' ') digits += c;
    std::string_view d = digits;
    if (d.starts_with('+')) d.remove_prefix(1);
    if (d.empty()) {
        value = 0;
        return true;
    }
    const char first = d.front() == '-' ? (d.size() > 1 ? d[1] : ' ') : d.front();
    if (!(first == '.' || (first >= '0' && first <= '9'))) return false;
    auto res = std::from_chars(d.data(), d.data() + d.size(), value);
    return res.ec == std::errc() && res.ptr == d.data() + d.size();
}

// Reads the bounds around the type marker at position mark of a numeric type part.
template <class T>
void readbounds(SpecEntry& e, std::size_t mark, std::size_t limit, T& lower, T& upper) {
    const std::string& ts = e.typespec;
    auto first = ts.find('<');
    if (first != std::string::npos && first < mark) {
        e.haslower = true;
        e.lowerincl = first + 1 < ts.size() && ts[first + 1] == '=';
        auto text = std::string_view(ts).substr(0, first);
        if (!readbound(text, limit, lower) && e.badbound.empty()) e.badbound = text;
    }
    auto last = ts.rfind('<');
    if (last != std::string::npos && last > mark) {
        e.hasupper = true;
        e.upperincl = last + 1 < ts.size() && ts[last + 1] == '=';
        auto text = std::string_view(ts).substr(last + 1 + (e.upperincl ? 1 : 0));
        if (!readbound(text, limit, upper) && e.badbound.empty()) e.badbound = text;
    }
}

// Removes the first "*" of a name cut to 32 characters and notes how many characters precede it.
void readname(std::string_view raw, SpecEntry& e) {
    e.name.assign(raw.substr(0, namelen));
    auto star = e.name.find('*');
    if (star == std::string::npos) return;
    e.name.erase(star, 1);
    e.minabbrev = star == 0 ? positionalonly : static_cast<int>(star);
}

// Reads the type part of a valued entry; earlier holds the valued entries before it.
void readtype(SpecEntry& e, const std::vector<SpecEntry>& earlier) {
    const std::string& ts = e.typespec;
    if (ts.empty()) {
        e.type = ParType::blankonly;
    } else if (ts == "*") {
        e.type = ParType::anytext;
    } else if (ts.starts_with("@f")) {
        e.type = ParType::filename;
        auto rest = std::string_view(ts).substr(2);
        auto dollar = rest.find('$');
        e.extension = rest.substr(0, dollar);
        if (dollar == std::string_view::npos) return;
        e.extfrom = -1;
        auto ref = rest.substr(dollar + 1);
        for (auto k = earlier.size(); k >= 1 && e.extfrom < 0; --k)
            if (sametext(earlier[k - 1].name, ref)) e.extfrom = static_cast<int>(k);
    } else if (auto m = ts.find("@ii"); m != std::string::npos) {
        e.type = ParType::intrange;
        readbounds(e, m, intboundlen, e.intlower, e.intupper);
    } else if (m = ts.find("@i"); m != std::string::npos) {
        e.type = ParType::intvalue;
        readbounds(e, m, intboundlen, e.intlower, e.intupper);
    } else if (m = ts.find("@rr"); m != std::string::npos) {
        e.type = ParType::realrange;
        readbounds(e, m, realboundlen, e.reallower, e.realupper);
    } else if (m = ts.find("@r"); m != std::string::npos) {
        e.type = ParType::realvalue;
        readbounds(e, m, realboundlen, e.reallower, e.realupper);
    } else {
        e.type = ParType::choice;
    }
}

// True when the text is a decimal constant: an optional sign, digits with an optional point, and
// an optional exponent. Its value does not depend on anything the parse could change.
bool isconstant(std::string_view text) {
    std::size_t i = 0, digits = 0;
    auto skipdigits = [&] {
        std::size_t from = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        return i - from;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    digits += skipdigits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        digits += skipdigits();
    }
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (skipdigits() == 0) return false;
    }
    return i == text.size();
}

// Evaluates a constant default of an "@i" or "@r" entry once, for every parse to come.
void evaldefault(EvalContext& ev, SpecEntry& e) {
    if (e.type != ParType::intvalue && e.type != ParType::realvalue) return;
    if (!isconstant(trimright(e.deflt))) return;
    int status = 0;
    if (e.type == ParType::intvalue)
        e.defint = evalint(ev, e.deflt, status);
    else
        e.defreal = evalreal(ev, e.deflt, status);
    e.constdefault = status == 0;
}

// A token name=type=default, name==type=default or name=type (required).
SpecEntry readvalued(EvalContext& ev, std::string_view token,
                     const std::vector<SpecEntry>& earlier) {
    SpecEntry e;
    auto eq = token.find('=');
    readname(token.substr(0, eq), e);
    auto rest = token.substr(eq + 1);
    if (rest.starts_with('=')) {
        e.bareword = true;
        rest.remove_prefix(1);
    }
    auto last = rest.rfind('=');
    if (last == std::string_view::npos || (last > 0 && rest[last - 1] == '<')) {
        e.typespec = rest;
        e.required = true;
    } else {
        e.typespec = rest.substr(0, last);
        for (auto d = rest.substr(last + 1); !d.empty();) {
            bool blank = d.starts_with("@_");
            e.deflt += blank ? ' ' : d.front();
            d.remove_prefix(blank ? 2 : 1);
        }
    }
    readtype(e, earlier);
    evaldefault(ev, e);
    return e;
}

// Reads the specification text into spec: its prefix, its entries (the valued parameters
// first, whatever the order of the tokens), the passing back and the positional limit.
void readspec(EvalContext& ev, std::string_view text, ParSpec& spec) {
    spec = ParSpec{};
    spec.text.assign(text);
    auto colon = text.find(':');
    if (colon != std::string_view::npos &&
        text.substr(0, colon).find('=') == std::string_view::npos) {
        spec.hasprefix = true;
        spec.prefix.assign(text.substr(0, colon));
        text.remove_prefix(colon + 1);
    }
    std::vector<SpecEntry> options;
    for (std::size_t i = 0; i < text.size();) {
        if (isseparator(text[i])) {
            ++i;
            continue;
        }
        auto end = i;
        while (end < text.size() && !isseparator(text[end])) ++end;
        auto token = text.substr(i, end - i);
        i = end;
        if (token == "*" || token == "**") {
            spec.passback = true;
            spec.passnamed = spec.passnamed || token == "**";
            spec.limit = static_cast<int>(spec.entries.size());
        } else if (token.find('=') == std::string_view::npos) {
            const int first = static_cast<int>(options.size()) + 1;
            for (std::size_t from = 0;;) {
                auto bar = token.find('|', from);
                SpecEntry e;
                e.option = true;
                e.group = first;
                readname(token.substr(from, bar - from), e);
                options.push_back(std::move(e));
                if (bar == std::string_view::npos) break;
                from = bar + 1;
            }
        } else {
            spec.entries.push_back(readvalued(ev, token, spec.entries));
        }
    }
    spec.nvalued = static_cast<int>(spec.entries.size());
    if (!spec.passback) spec.limit = spec.nvalued;
    for (auto& e : options) {
        e.group += spec.nvalued;
        spec.entries.push_back(std::move(e));
    }
    spec.toomany = spec.entries.size() > maxparentries;
}

// What reading a specification derives, without what its use keeps beside it (the text of a
// real default at the digits last in force).
auto readfields(const SpecEntry& e) {
    return std::tie(e.name, e.minabbrev, e.option, e.group, e.typespec, e.deflt, e.bareword,
                    e.required, e.type, e.haslower, e.lowerincl, e.hasupper, e.upperincl,
                    e.intlower, e.intupper, e.reallower, e.realupper, e.badbound, e.extension,
                    e.extfrom, e.constdefault, e.defint, e.defreal);
}

// In the check build: a specification taken from the cache for the text asked for, against that
// text read afresh.
[[maybe_unused]] void checkspec(EvalContext& ev, const ParSpec& kept, std::string_view text) {
    checkkey("parameter specification", kept.text, text);
    ParSpec fresh;
    readspec(ev, text, fresh);
    const bool same = std::tie(kept.hasprefix, kept.prefix, kept.passback, kept.passnamed,
                               kept.limit, kept.nvalued, kept.toomany) ==
                          std::tie(fresh.hasprefix, fresh.prefix, fresh.passback, fresh.passnamed,
                                   fresh.limit, fresh.nvalued, fresh.toomany) &&
                      std::equal(kept.entries.begin(), kept.entries.end(), fresh.entries.begin(),
                                 fresh.entries.end(), [](const SpecEntry& a, const SpecEntry& b) {
                                     return readfields(a) == readfields(b);
                                 });
    if (!same) cachefault("parameter specification", "\"" + kept.text + "\" reads otherwise");
}

// The read form of the text, from the cache or read now into it.
ParSpec& cachedspec(EvalContext& ev, std::string_view text) {
    auto& specs = speccache.specs;
    for (auto& s : specs) {
        const bool bysize = looselookup == "parameter specification";
        if (bysize ? s.text.size() != text.size() : s.text != text) continue;
        if constexpr (checkcaches) checkspec(ev, s, text);
        return s;
    }
    specs.reserve(maxcachedspecs);  // slots never move: a parse keeps a reference to its spec
    ParSpec* slot = nullptr;
    if (specs.size() < maxcachedspecs) {
        slot = &specs.emplace_back();
    } else {
        slot = &specs[speccache.next];
        speccache.next = (speccache.next + 1) % maxcachedspecs;
    }
    readspec(ev, text, *slot);
    return *slot;
}

// ---- The table ---------------------------------------------------------------------------

template <class T>
void growto(std::vector<T>& v, std::size_t n, std::size_t per = 1) {
    if (v.size() < n * per) v.resize(n * per);
}

// Makes every per-entry vector of the table hold at least n entries; never shrinks them, so
// that their texts keep their storage.
void growtable(int entries) {
    const auto n = static_cast<std::size_t>(entries);
    auto& t = parrecord;
    growto(t.names, n);
    growto(t.values, n);
    growto(t.ints, n, 2);
    growto(t.reals, n, 2);
    growto(t.given, n);
    growto(t.group, n);
    growto(t.groupgiven, n);
    growto(t.typespec, n);
    growto(t.defaults, n);
    growto(t.bareword, n);
    growto(t.required, n);
    growto(t.minabbrev, n);
}

// Puts the entries of the spec into the table, none given, values at their defaults.
void fillentries(const ParSpec& spec) {
    auto& t = parrecord;
    t.nentries = static_cast<int>(spec.entries.size());
    t.nvalued = spec.nvalued;
    growtable(t.nentries);
    for (std::size_t k = 0; k < spec.entries.size(); ++k) {
        const SpecEntry& e = spec.entries[k];
        t.names[k].assign(e.name);
        t.given[k] = false;
        t.minabbrev[k] = e.minabbrev;
        if (e.option) {
            t.group[k] = e.group;
            t.groupgiven[k] = false;
            continue;
        }
        t.values[k].assign(e.deflt);
        t.typespec[k].assign(e.typespec);
        t.defaults[k].assign(e.deflt);
        t.bareword[k] = e.bareword;
        t.required[k] = e.required;
    }
}

// ---- Messages ----------------------------------------------------------------------------

void errorwith(std::string_view head, std::string_view text, std::string_view tail = ".") {
    errormsg(std::string(head) + pushqstr(trimright(text)) + std::string(tail));
}

void illegalvalue(std::string_view value, std::string_view name, std::string_view what,
                  bool fromvariable) {
    std::string msg = "Illegal value " + pushqstr(trimright(value)) + " for " + std::string(what) +
                      " " + pushqstr(name);
    if (fromvariable)
        msg += " from variable " +
               pushqstr(std::string(trimright(parrecord.prefix)) + std::string(trimright(name)));
    errormsg(msg + ".");
}

// ---- Parsing the words -------------------------------------------------------------------

// The index of the newest variable named prefix followed by name; 0 when there is none, also when
// the two together are longer than a variable name.
int prefixvariable(std::string_view name) {
    const auto prefix = trimright(parrecord.prefix);
    name = trimright(name);
    if (prefix.empty() || prefix.size() + name.size() > namelen) return 0;
    std::array<char, namelen> joined;
    std::copy(name.begin(), name.end(), std::copy(prefix.begin(), prefix.end(), joined.begin()));
    return findvar(std::string_view(joined.data(), prefix.size() + name.size()));
}

// Hands word j (from 0) back: it moves to the next free place at the front of the list.
void handback(std::span<Word> words, int j, int& nback) {
    if (j != nback)
        std::swap(words[static_cast<std::size_t>(nback)], words[static_cast<std::size_t>(j)]);
    ++nback;
}

// Entry k (from 1) of a per-entry vector of the table.
template <class T>
T& entry(std::vector<T>& field, int k) {
    return field[static_cast<std::size_t>(k - 1)];
}

bool isgiven(int k) { return entry(parrecord.given, k); }
const std::string& nameof(int k) { return entry(parrecord.names, k); }
char& groupset(int k) { return entry(parrecord.groupgiven, entry(parrecord.group, k)); }

// Gives entry k (from 1) the word as its value, by position or by name.
void setvalue(int k, std::string_view value) {
    entry(parrecord.values, k).assign(trimright(value).substr(0, linelen));
    entry(parrecord.given, k) = true;
}

enum class WordKind { positional, named, bare };

WordKind classify(std::string_view word, std::string_view& name, std::string_view& value) {
    if (word.empty()) return WordKind::positional;
    std::size_t run = 0;
    if (word.front() != '=')
        while (run < word.size() && identchar(word[run])) ++run;
    if (run == word.size()) return WordKind::bare;
    if (word[run] != '=') return WordKind::positional;
    name = word.substr(0, run);
    value = word.substr(run + 1);
    return WordKind::named;
}

// Steps through the words; returns false after an error.
bool assignwords(const ParSpec& spec, std::span<Word> words, int& count) {
    int nback = 0;
    for (int j = 0; j < count; ++j) {
        std::string_view word = trimright(words[static_cast<std::size_t>(j)].text);
        std::string_view name, value;
        auto kind = classify(word, name, value);
        if (kind == WordKind::named) {
            int k = name.empty() ? 0 : matchabbrev(name, parrecord.names, parrecord.nentries);
            if (k > 0 && static_cast<int>(name.size()) < entry(parrecord.minabbrev, k)) k = 0;
            if (k == 0 && spec.passnamed) {
                handback(words, j, nback);
                continue;
            }
            if (k == 0) {
                errormsg("Unknown parameter name \"" + literal(name) + "\".");
                return false;
            }
            if (k < 0) {
                errormsg("Ambiguous parameter name \"" + literal(name) + "\".");
                return false;
            }
            if (k > parrecord.nvalued) {
                errorwith("Option ", nameof(k), " must not have a value.");
                return false;
            }
            if (isgiven(k)) {
                errorwith("Duplicate parameter ", nameof(k));
                return false;
            }
            setvalue(k, value);
            continue;
        }
        if (kind == WordKind::bare) {
            const int k = matchabbrev(word, parrecord.names, parrecord.nentries);
            const int length = static_cast<int>(word.size());
            const bool named = k > 0 && length >= entry(parrecord.minabbrev, k) &&
                               (length >= static_cast<int>(nameof(k).size()) || length >= 4);
            if (named && k > parrecord.nvalued) {
                if (groupset(k)) {
                    errorwith("Duplicate or contradicting option ", nameof(k));
                    return false;
                }
                entry(parrecord.given, k) = true;
                groupset(k) = true;
                continue;
            }
            if (named && !entry(parrecord.bareword, k)) {
                errorwith("Missing value for parameter ", nameof(k));
                return false;
            }
        }
        const int k = j + 1;  // positional
        if (k <= spec.limit) {
            if (isgiven(k)) {
                errorwith("Duplicate parameter ", nameof(k));
                return false;
            }
            setvalue(k, word);
        } else if (spec.passback) {
            handback(words, j, nback);
        } else {
            errorwith("Illegal parameter ", word);
            return false;
        }
    }
    count = nback;
    return true;
}

// Sets the options that a variable named after the prefix and the option sets; returns false
// after an error.
bool optionsfromvariables(EvalContext& ev) {
    if (trimright(parrecord.prefix).empty()) return true;
    for (int k = parrecord.nvalued + 1; k <= parrecord.nentries; ++k) {
        if (isgiven(k) || groupset(k)) continue;
        const int v = prefixvariable(nameof(k));
        if (v == 0) continue;
        bool failed = false;
        const std::string& text = entry(varrecord.values, v);
        const bool set = nonzeroexpr(ev, text, failed);
        if (failed) {
            illegalvalue(text, nameof(k), "option", true);
            return false;
        }
        if (set) {
            entry(parrecord.given, k) = true;
            groupset(k) = true;
        }
    }
    return true;
}

template <class T>
bool inbounds(const SpecEntry& e, T lo, T hi, T lower, T upper) {
    if (e.haslower && (e.lowerincl ? lo < lower : lo <= lower)) return false;
    if (e.hasupper && (e.upperincl ? hi > upper : hi >= upper)) return false;
    return true;
}

enum class Verdict { good, illegal, baddollar, badbound };

// The normal form of a constant real default, kept for the number of digits in force.
std::string_view defaulttext(SpecEntry& e) {
    if (e.deftextdigits != settingsrecord.digits) {
        NumText num;
        e.deftext.assign(fmtreal(e.defreal, settingsrecord.digits, num));
        e.deftextdigits = settingsrecord.digits;
    } else if constexpr (checkcaches) {
        NumText num;
        if (e.deftext != fmtreal(e.defreal, settingsrecord.digits, num))
            cachefault("default text", "\"" + e.deftext + "\" for the default of " + e.name);
    }
    return e.deftext;
}

// In the check build: a constant default evaluated when its specification was read, for the
// default that is the value text of its entry, against the value text evaluated now.
template <class T>
void checkdefault(EvalContext& ev, const SpecEntry& e, std::string_view text, T kept) {
    checkkey("constant default", trimright(e.deflt), text);
    int status = 0;
    T fresh{};
    if constexpr (std::is_same_v<T, double>)
        fresh = evalreal(ev, text, status);
    else
        fresh = evalint(ev, text, status);
    if (status != 0 || fresh != kept)
        cachefault("constant default", "\"" + std::string(text) + "\" of " + e.name);
}

// A file name: the default extension added. The extension may begin with the value text of
// another entry ("$"), which only a file option uses.
Verdict filevalue(const SpecEntry& e, std::string& value) {
    if (e.extfrom < 0) return Verdict::baddollar;
    if (e.extfrom == 0) {
        if (!e.extension.empty()) defaultext(value, e.extension);
        return Verdict::good;
    }
    std::string extension = e.extension;
    extension.append(trimright(entry(parrecord.values, e.extfrom)));
    defaultext(value, extension);
    return Verdict::good;
}

// An integer range, its open ends taken from the default's.
Verdict intrangevalue(EvalContext& ev, const SpecEntry& e, std::string& value, std::int32_t* ints) {
    std::int32_t lo = -intopen, hi = intopen;
    bool good = intrange(ev, trimright(value), lo, hi);
    if (good && !trimright(e.deflt).empty()) {
        std::int32_t dlo = -intopen, dhi = intopen;
        good = intrange(ev, e.deflt, dlo, dhi);
        if (lo == -intopen) lo = dlo;
        if (hi == intopen) hi = dhi;
    }
    if (!good || !inbounds(e, lo, hi, e.intlower, e.intupper)) return Verdict::illegal;
    ints[0] = lo;
    ints[1] = hi;
    NumText num;
    value.assign(fmtint(lo, num));
    value += ',';
    value.append(fmtint(hi, num));
    return Verdict::good;
}

// A real range, its open ends taken from the default's.
Verdict realrangevalue(EvalContext& ev, const SpecEntry& e, std::string& value, double* reals) {
    double lo = -realopen, hi = realopen;
    bool good = realrange(ev, trimright(value), lo, hi);
    if (good && !trimright(e.deflt).empty()) {
        double dlo = -realopen, dhi = realopen;
        realrange(ev, e.deflt, dlo, dhi);
        if (lo == -realopen) lo = dlo;
        if (hi == realopen) hi = dhi;
        good = lo <= hi;
    }
    if (!good || !inbounds(e, lo, hi, e.reallower, e.realupper)) return Verdict::illegal;
    reals[0] = lo;
    reals[1] = hi;
    NumText num;
    value.assign(fmtreal(lo, settingsrecord.digits, num));
    value += ',';
    value.append(fmtreal(hi, settingsrecord.digits, num));
    return Verdict::good;
}

// Tests the value text of valued entry k (from 1) against its type and bounds; on success
// writes its number fields and rewrites it in its normal form. A constant default, the value of
// an entry not given, was evaluated when the spec was read.
Verdict testvalue(EvalContext& ev, SpecEntry& e, int k) {
    const bool known = e.constdefault && !isgiven(k);
    const auto i = static_cast<std::size_t>(k - 1);
    std::string& value = parrecord.values[i];
    const std::string_view text = trimright(value);
    std::int32_t* ints = &parrecord.ints[2 * i];
    double* reals = &parrecord.reals[2 * i];
    NumText num;
    if (!e.badbound.empty()) return Verdict::badbound;
    switch (e.type) {
        case ParType::blankonly:
            return text.empty() ? Verdict::good : Verdict::illegal;
        case ParType::anytext:
            return Verdict::good;
        case ParType::filename:
            return filevalue(e, value);
        case ParType::intvalue: {
            int status = 0;
            const std::int32_t n = known ? e.defint : evalint(ev, text, status);
            if constexpr (checkcaches)
                if (known) checkdefault(ev, e, text, n);
            if (status != 0 || !inbounds(e, n, n, e.intlower, e.intupper)) return Verdict::illegal;
            ints[0] = n;
            value.assign(fmtint(n, num));
            return Verdict::good;
        }
        case ParType::intrange:
            return intrangevalue(ev, e, value, ints);
        case ParType::realvalue: {
            int status = 0;
            const double r = known ? e.defreal : evalreal(ev, text, status);
            if constexpr (checkcaches)
                if (known) checkdefault(ev, e, text, r);
            // An overflow to infinity is no value a command can use.
            if (status != 0 || !std::isfinite(r) || !inbounds(e, r, r, e.reallower, e.realupper))
                return Verdict::illegal;
            reals[0] = r;
            value.assign(known ? defaulttext(e) : fmtreal(r, settingsrecord.digits, num));
            return Verdict::good;
        }
        case ParType::realrange:
            return realrangevalue(ev, e, value, reals);
        case ParType::choice: {
            std::string_view choice;
            const int n = findchoice(text, e.typespec, choice);
            if (n <= 0) return Verdict::illegal;
            ints[0] = n;
            value.assign(choice);
            return Verdict::good;
        }
    }
    return Verdict::illegal;
}

// Fills in the valued parameters from variables, checks the required ones and tests every
// value; returns false after an error.
bool testvalues(EvalContext& ev, ParSpec& spec) {
    const bool prefixed = !trimright(parrecord.prefix).empty();
    for (int k = 1; k <= parrecord.nvalued; ++k) {
        SpecEntry& e = spec.entries[static_cast<std::size_t>(k - 1)];
        bool fromvariable = false;
        if (prefixed && !isgiven(k)) {
            if (const int v = prefixvariable(nameof(k)); v > 0) {
                setvalue(k, entry(varrecord.values, v));
                fromvariable = true;
            }
        }
        if (e.required && !isgiven(k)) {
            errorwith("Missing parameter ", nameof(k));
            return false;
        }
        switch (testvalue(ev, e, k)) {
            case Verdict::good:
                continue;
            case Verdict::baddollar:
                errormsg("Illegal use of \"$\" in format.");
                return false;
            case Verdict::badbound:
                errorwith("Illegal bound ", e.badbound, " in format.");
                return false;
            case Verdict::illegal:
                illegalvalue(entry(parrecord.values, k), nameof(k), "parameter", fromvariable);
                return false;
        }
    }
    return true;
}

// ---- Accessors ---------------------------------------------------------------------------

// The index (from 1) of the last declared valued entry of the name; the program ends when
// there is none.
std::size_t valued(std::string_view name) {
    for (int k = parrecord.nvalued; k >= 1; --k)
        if (sametext(nameof(k), name)) return static_cast<std::size_t>(k - 1);
    fatalmsg("Illegal parameter " + pushqstr(trimright(name)) + ".");
}

}  // namespace

void setparprefix(std::string_view text) {
    parrecord.prefix.clear();
    if (text.find('=') != std::string_view::npos) return;
    if (auto slash = text.rfind('/'); slash != std::string_view::npos)
        text.remove_prefix(slash + 1);
    text = trimright(trimleft(text).substr(0, namelen));
    if (text.empty()) return;
    parrecord.prefix.assign(text.substr(0, namelen - 1));  // room for the final "_"
    for (char& c : parrecord.prefix)
        if (isseparator(c)) c = '_';
    parrecord.prefix += '_';
}

void parsepars(EvalContext& ev, std::span<Word> words, int& count, std::string_view spectext) {
    ParSpec& spec = cachedspec(ev, spectext.substr(0, linelen));
    if (spec.hasprefix) setparprefix(spec.prefix);
    if (spec.toomany) {
        errormsg("Too many parameters in format.");
        return;
    }
    fillentries(spec);
    count = std::clamp(count, 0, static_cast<int>(words.size()));
    if (!spec.passback && count > parrecord.nentries) {
        errorwith("Illegal parameter ", words[static_cast<std::size_t>(parrecord.nentries)].text);
        return;
    }
    if (!assignwords(spec, words, count)) return;
    if (!optionsfromvariables(ev)) return;
    testvalues(ev, spec);
}

std::string_view partext(std::string_view name) { return parrecord.values[valued(name)]; }

bool pargiven(std::string_view name) { return parrecord.given[valued(name)]; }

double parreal(std::string_view name) { return parrecord.reals[2 * valued(name)]; }

std::int32_t parint(std::string_view name) { return parrecord.ints[2 * valued(name)]; }

void parintpair(std::string_view name, std::int32_t& lo, std::int32_t& hi) {
    auto i = valued(name);
    lo = parrecord.ints[2 * i];
    hi = parrecord.ints[2 * i + 1];
}

void parrealpair(std::string_view name, double& lo, double& hi) {
    auto i = valued(name);
    lo = parrecord.reals[2 * i];
    hi = parrecord.reals[2 * i + 1];
}

bool paroption(std::string_view name) {
    for (int k = parrecord.nentries; k > parrecord.nvalued; --k)
        if (sametext(nameof(k), name)) return isgiven(k);
    fatalmsg("Illegal option " + pushqstr(trimright(name)) + ".");
}

namespace {

// Copies the first n entries of the saved fields from one table to the other.
template <class From, class To>
void copyentries(const From& from, To& to, int n) {
    const auto m = static_cast<std::size_t>(n);
    to.nentries = from.nentries;
    to.nvalued = from.nvalued;
    to.prefix = from.prefix;
    auto copy = [m](const auto& src, auto& dst, std::size_t per) {
        if (dst.size() < m * per) dst.resize(m * per);
        std::copy_n(src.begin(), m * per, dst.begin());
    };
    copy(from.names, to.names, 1);
    copy(from.values, to.values, 1);
    copy(from.ints, to.ints, 2);
    copy(from.reals, to.reals, 2);
    copy(from.given, to.given, 1);
    copy(from.groupgiven, to.groupgiven, 1);
}

}  // namespace

void savepars(int mode) {
    if (mode == 1) copyentries(parrecord, savedpars, parrecord.nentries);
    if (mode != 2) return;
    growtable(savedpars.nentries);
    copyentries(savedpars, parrecord, savedpars.nentries);
}

void clearspeccache() { speccache = SpecCache{}; }
