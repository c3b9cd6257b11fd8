#include "language/exprcore.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "foundation/cachecheck.h"
#include "foundation/textutil.h"
#include "language/builtins.h"
#include "language/constants.h"
#include "language/operators.h"
#include "language/records.h"
#include "language/varstore.h"

namespace {

using CharTable = std::array<bool, 256>;

constexpr CharTable chartable(std::string_view members) {
    CharTable t{};
    for (char c : members) t[static_cast<unsigned char>(c)] = true;
    return t;
}

// Function tokens: the intrinsic tokens, the blank and the built-in function tokens.
constexpr CharTable functab = [] {
    auto t = chartable(intrinsictokens);
    t[' '] = true;
    for (int j = 1; j <= maxfuncnames; ++j) t[static_cast<std::size_t>(functokenbase + j)] = true;
    return t;
}();

constexpr char optokens[] = {tokpow,  tokpowneg, tokdiv, tokdivneg, tokmul, tokmulneg, tokminus,
                             tokplus, tokconcat, tokeq,  tokne,     toklt,  tokle,     tokgt,
                             tokge,   toknot,    tokand, tokor,     tokeqv, tokneqv};
constexpr CharTable optab = chartable(std::string_view(optokens, std::size(optokens)));

// The precedence class of an operator token, named by the first token of the class; the classes
// in use are ^ * + & 0 6 7 (tokpow, tokmul, tokplus, tokconcat, tokeq, toknot, tokand).
constexpr std::array<char, 256> precclass = [] {
    std::array<char, 256> t{};
    for (int c = 0; c < 256; ++c) t[static_cast<std::size_t>(c)] = static_cast<char>(c);
    auto in = [&](char token, char cls) { t[static_cast<unsigned char>(token)] = cls; };
    in(tokpowneg, tokpow);
    for (char c : {tokdiv, tokdivneg, tokmulneg}) in(c, tokmul);
    in(tokminus, tokplus);
    for (char c : {tokne, toklt, tokle, tokgt, tokge}) in(c, tokeq);
    for (char c : {tokor, tokeqv, tokneqv}) in(c, tokand);
    return t;
}();

constexpr char inactive = '.';  // an operator outside the innermost brackets

struct DotWord {
    std::string_view word;
    char token;  // 0 for the two constants
    std::int32_t value;
};
constexpr DotWord dotwords[] = {
    {".eq.", tokeq, 0}, {".ne.", tokne, 0},   {".lt.", toklt, 0},     {".le.", tokle, 0},
    {".gt.", tokgt, 0}, {".ge.", tokge, 0},   {".not.", toknot, 0},   {".and.", tokand, 0},
    {".or.", tokor, 0}, {".eqv.", tokeqv, 0}, {".neqv.", tokneqv, 0}, {".false.", 0, 0},
    {".true.", 0, 1},
};

struct Pair {
    std::string_view chars;
    char token;
};
constexpr Pair signpairs[] = {
    {"++", tokplus}, {"+-", tokminus},  {"-+", tokminus}, {"--", tokplus},
    {"*+", tokmul},  {"*-", tokmulneg}, {"/+", tokdiv},   {"/-", tokdivneg},
};
// An operator token that negates its right operand, and its twin that does not.
constexpr Pair unnegated[] = {
    {"-", tokplus}, {"+", tokminus}, {"~", tokmul}, {"|", tokdiv}, {"#", tokpow}};
constexpr Pair powerpairs[] = {
    {"**+", tokpow}, {"**-", tokpowneg}, {"**", tokpow}, {"//", tokconcat}};
constexpr Pair relpairs[] = {{"==", tokeq}, {"!=", tokne},  {"<=", tokle},
                             {"<", toklt},  {">=", tokge},  {">", tokgt},
                             {"!", toknot}, {"&&", tokand}, {"||", tokor}};

bool digit(char c) { return c >= '0' && c <= '9'; }
bool small(char c) { return c >= 'a' && c <= 'z'; }
bool letter(char c) { return (c >= 'A' && c <= 'Z') || small(c) || c == '_'; }
// An operand letter, or the ")" that closes one: a "-" after it subtracts.
bool endsoperand(char token) { return (token >= 'A' && token <= 'Z') || token == ')'; }
// A plain loop: the sets are short literals, which the compiler unrolls; a library search would
// be a call for every character of an expression.
bool oneof(char c, std::string_view set) {
    for (char member : set)
        if (member == c) return true;
    return false;
}

// The token reader's state over one expression.
class Reader {
public:
    Reader(std::string_view text, ExprWork& work, const TokenSetup& how)
        : e(text), w(work), setup(how) {}

    int run() {
        w.ntokens = 0;
        w.nslots = 0;
        w.nfuncs = 0;
        w.nnames = 0;
        i = 0;
        while (i < e.size()) {
            if (static_cast<unsigned char>(e[i]) <= ' ') {
                ++i;
                continue;
            }
            pos = static_cast<int>(i) + 1;
            w.lastpos = pos;
            if (w.ntokens == maxtokens || !token()) return -pos;
        }
        return 0;
    }

private:
    std::string_view e;
    ExprWork& w;
    const TokenSetup& setup;
    std::size_t i = 0;  // index of the next character
    int pos = 0;        // position (from 1) of the token being read

    void push(char token) { w.tokens[static_cast<std::size_t>(w.ntokens++)] = token; }

    // Takes the next slot for an operand. False for a 27th operand.
    bool operand(SlotSource source, int index, int& slot) {
        if (w.nslots == maxoperands) return false;
        slot = ++w.nslots;
        auto k = static_cast<std::size_t>(slot - 1);
        w.source[k] = source;
        w.sourceindex[k] = index;
        w.selflag[k] = false;
        push(static_cast<char>('A' + slot - 1));
        return true;
    }

    bool intoperand(std::int32_t value) {
        int slot = 0;
        if (!operand(SlotSource::value, 0, slot)) return false;
        Value& v = w.slots[static_cast<std::size_t>(slot - 1)];
        v.type = typeint;
        v.intvalue = value;
        return true;
    }

    bool token() {
        char c = e[i];
        if (letter(c)) return name();
        if (c == '.' && i + 1 < e.size() && small(e[i + 1])) return dotword();
        if (oneof(c, "=!<>|&")) return relation();
        if (digit(c) || c == '.') return number();
        if (oneof(c, "(),:")) {
            push(c);
            ++i;
            return true;
        }
        if (oneof(c, "+-*/")) return arithmetic();
        if (c == '\'' && !setup.vector) return quoted();
        return false;
    }

    // Notes what the name from start was taken for.
    void noteuse(std::size_t start, std::size_t len, NameUse use, int slot) {
        auto& n = w.names[static_cast<std::size_t>(w.nnames++)];
        n.at = static_cast<std::uint16_t>(start);
        n.len = static_cast<std::uint16_t>(len);
        n.use = use;
        n.slot = static_cast<std::uint8_t>(slot);
    }

    bool name() {
        const auto start = i;
        auto end = i;
        while (end < e.size() && identchar(e[end])) ++end;
        auto word = e.substr(i, end - i);
        bool call = end < e.size() && e[end] == '(';
        i = end;
        int slot = 0;
        if (setup.vector) {
            int k = findname(word, setup.vecnames, static_cast<int>(setup.vecnames.size()));
            if (k > 0) {
                auto type = setup.vectypes[static_cast<std::size_t>(k - 1)];
                if (type < typeint || type > typecplx || !operand(SlotSource::vector, k, slot))
                    return false;
                noteuse(start, word.size(), NameUse::vector, slot);
                return true;
            }
        }
        if (int j = findvar(word); j > 0) {
            if (!operand(SlotSource::variable, j, slot)) return false;
            w.selflag[static_cast<std::size_t>(slot - 1)] = call;
            noteuse(start, word.size(), NameUse::variable, slot);
            return true;
        }
        if (char token = intrinsictoken(word, setup.vector)) {
            push(token);
            noteuse(start, word.size(), NameUse::intrinsic, 0);
            return true;
        }
        if (w.nfuncs == maxfuncnames) return false;
        w.funcnames[static_cast<std::size_t>(w.nfuncs++)] = word.substr(0, namelen);
        noteuse(start, word.size(), NameUse::function, 0);
        if (call) {
            push(static_cast<char>(functokenbase + w.nfuncs));
            return true;
        }
        return operand(SlotSource::call, w.nfuncs, slot);
    }

    bool dotword() {
        for (const auto& d : dotwords) {
            if (!e.substr(i).starts_with(d.word)) continue;
            i += d.word.size();
            if (d.token == 0) return intoperand(d.value);
            push(d.token);
            return true;
        }
        return false;
    }

    bool relation() {
        if (i + 1 == e.size()) return false;
        for (const auto& p : relpairs) {
            if (!e.substr(i).starts_with(p.chars)) continue;
            i += p.chars.size();
            push(p.token);
            return true;
        }
        return false;
    }

    // A number runs up to a character that ends it: one of ")*/,:=!<>|& ", a sign that does not
    // follow an exponent letter, or a dot word.
    bool number() {
        auto end = i + 1;
        for (; end < e.size(); ++end) {
            char c = e[end];
            if (oneof(c, ")*/,:=!<>|& ")) break;
            if ((c == '+' || c == '-') && !oneof(e[end - 1], "eEdD")) break;
            if (c == '.' && end + 2 < e.size() && small(e[end + 1]) && small(e[end + 2])) break;
        }
        auto text = e.substr(i, end - i);
        i = end;
        int slot = 0;
        if (std::all_of(text.begin(), text.end(), digit)) {
            std::int32_t value = 0;
            if (parseint(text, value)) return intoperand(value);
            return smallestinteger(text);
        }
        double value = 0.0;
        if (!parsereal(text, value) || !operand(SlotSource::value, 0, slot)) return false;
        Value& v = w.slots[static_cast<std::size_t>(slot - 1)];
        v.type = typereal;
        v.realvalue = value;
        return true;
    }

    // The digits of 2147483648 directly after a minus that negates them: the text of the
    // smallest integer, -2147483648, which has no positive counterpart. The minus goes into the
    // operand, and its token becomes the one that does not negate ("2*-2147483648" is read as
    // 2 times -2147483648, "1-2147483648" as 1 plus it); a sign with no operand before it goes.
    // False for anything else, which stays a number too large.
    bool smallestinteger(std::string_view digits) {
        digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size()));
        const auto start = static_cast<std::size_t>(pos - 1);
        if (digits != "2147483648" || start == 0 || e[start - 1] != '-' || w.ntokens == 0)
            return false;
        char& last = w.tokens[static_cast<std::size_t>(w.ntokens - 1)];
        const bool afteroperand =
            w.ntokens > 1 && endsoperand(w.tokens[static_cast<std::size_t>(w.ntokens - 2)]);
        if (last == '-' && !afteroperand) {
            --w.ntokens;
        } else {
            const auto* p = std::find_if(std::begin(unnegated), std::end(unnegated),
                                         [last](const Pair& q) { return q.chars[0] == last; });
            if (p == std::end(unnegated)) return false;
            last = p->token;
        }
        return intoperand(std::numeric_limits<std::int32_t>::min());
    }

    bool arithmetic() {
        if (i + 1 == e.size()) return false;
        if (!oneof(e[i + 1], "+-*/")) {
            push(e[i++]);
            return true;
        }
        auto rest = e.substr(i);
        for (const auto& p : signpairs)
            if (rest.starts_with(p.chars)) {
                i += 2;
                push(p.token);
                return true;
            }
        for (const auto& p : powerpairs)
            if (rest.starts_with(p.chars)) {
                i += p.chars.size();
                push(p.token);
                return true;
            }
        return false;
    }

    // A quoted text: two quotes in a row stand for one, a quote before any other character ends
    // the text, and a quote as the last character closes it. A text whose last characters are a
    // doubled quote is not closed.
    bool quoted() {
        int slot = 0;
        if (!operand(SlotSource::value, 0, slot)) return false;
        Value& v = w.slots[static_cast<std::size_t>(slot - 1)];
        auto& text = v.text;
        // The text is written from here on, so the tag of what the slot held goes, also when the
        // quote turns out unclosed and the reading fails.
        v.tag = 0;
        std::size_t len = 0;
        bool closed = false;
        auto j = i + 1;
        while (j < e.size()) {
            char c = e[j];
            if (c == '\'') {
                if (j + 1 == e.size() || e[j + 1] != '\'') {
                    closed = true;
                    ++j;
                    break;
                }
                ++j;
            }
            if (len < text.size()) text[len++] = c;
            ++j;
        }
        if (!closed) return false;
        std::fill(text.begin() + static_cast<std::ptrdiff_t>(len), text.end(), ' ');
        v.type = typetext;
        v.intvalue = static_cast<std::int32_t>(len);
        i = j;
        return true;
    }
};

// Position of the leftmost occurrence of the pattern in the class string at or after from, -1
// when there is none.
// A plain loop: the class strings are short, and the library's search costs more in its calls.
int find(const ExprWork& w, std::string_view pattern, int from = 0) {
    auto size = static_cast<int>(pattern.size());
    for (int p = from; p + size <= w.ntokens; ++p) {
        int k = 0;
        while (k < size &&
               w.classes[static_cast<std::size_t>(p + k)] == pattern[static_cast<std::size_t>(k)])
            ++k;
        if (k == size) return p;
    }
    return -1;
}

int rfind(const ExprWork& w, std::string_view pattern) {
    std::string_view classes(w.classes.data(), static_cast<std::size_t>(w.ntokens));
    auto at = classes.rfind(pattern);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

char tokenat(const ExprWork& w, int p) { return w.tokens[static_cast<std::size_t>(p)]; }
int slotat(const ExprWork& w, int p) { return slotof(tokenat(w, p)); }

// Replaces the count tokens from p by the operand token at keep.
void collapse(ExprWork& w, int p, int count, int keep) {
    w.tokens[static_cast<std::size_t>(p)] = tokenat(w, keep);
    auto first = w.tokens.begin() + p + 1;
    std::copy(first + count - 1, w.tokens.begin() + w.ntokens, first);
    w.ntokens -= count - 1;
}

// Removes the token at p.
void droptoken(ExprWork& w, int p) { collapse(w, p, 2, p + 1); }

// The marks of the class string that the bracket rules look for: a rule whose pattern holds a
// mark the string lacks cannot apply.
struct Marks {
    bool open = false;
    bool comma = false;
    bool colon = false;
};

Marks buildclasses(ExprWork& w) {
    Marks marks;
    for (int k = 0; k < w.ntokens; ++k) {
        char c = tokenat(w, k);
        char cls = c;
        if (c >= 'A' && c <= 'Z')
            cls = 'A';
        else if (functab[static_cast<unsigned char>(c)])
            cls = 'a';
        marks.open = marks.open || cls == '(';
        marks.comma = marks.comma || cls == ',';
        marks.colon = marks.colon || cls == ':';
        w.classes[static_cast<std::size_t>(k)] = cls;
    }
    return marks;
}

// Only the operators inside the innermost brackets anywhere in the string stay active, as their
// precedence class; every other operator becomes inactive.
void maskoperators(ExprWork& w) {
    int depth = 0, deepest = 0;
    for (int k = 0; k < w.ntokens; ++k) {
        char c = w.classes[static_cast<std::size_t>(k)];
        if (c == '(') deepest = std::max(deepest, ++depth);
        if (c == ')') --depth;
    }
    depth = 0;
    for (int k = 0; k < w.ntokens; ++k) {
        auto& c = w.classes[static_cast<std::size_t>(k)];
        if (c == '(') ++depth;
        if (c == ')') --depth;
        if (optab[static_cast<unsigned char>(c)])
            c = depth < deepest ? inactive : precclass[static_cast<unsigned char>(c)];
    }
}

bool isbuiltin(char token) {
    auto code = static_cast<unsigned char>(token);
    return code > functokenbase && code <= functokenbase + maxfuncnames;
}

std::string_view builtinname(const ExprWork& w, char token) {
    return w
        .funcnames[static_cast<std::size_t>(static_cast<unsigned char>(token) - functokenbase - 1)];
}

bool delivered(ValType type) { return type >= typeint && type <= typetext; }

enum class Rule { applied, next, fail };

// Notes the operation of the rule that applies as the next step.
void record(ExprWork& w, StepKind kind, char token, std::initializer_list<int> args) {
    auto& step = w.steps[static_cast<std::size_t>(w.nsteps++)];
    step.kind = kind;
    step.token = token;
    step.nargs = static_cast<std::uint8_t>(args.size());
    std::copy(args.begin(), args.end(), step.args.begin());
}

// Rules 1 to 7: complex constants, list elements, substrings, calls and brackets.
Rule complexconstant(ExprWork& w) {
    int p = find(w, "(A,A)");
    if (p < 0 || (p > 0 && w.classes[static_cast<std::size_t>(p - 1)] == 'a')) return Rule::next;
    record(w, StepKind::complexpair, 0, {slotat(w, p + 1), slotat(w, p + 3)});
    collapse(w, p, 5, p + 1);
    return Rule::applied;
}

Rule listselection(ExprWork& w) {
    int p = find(w, "A(A)");
    if (p < 0) return Rule::next;
    record(w, StepKind::listitem, 0, {slotat(w, p), slotat(w, p + 2)});
    collapse(w, p, 4, p);
    return Rule::applied;
}

Rule substringselection(ExprWork& w) {
    int p = find(w, "A(A:A)");
    int count = 6, lo = 0, hi = 0;
    if (p >= 0) {
        lo = slotat(w, p + 2);
        hi = slotat(w, p + 4);
    } else if (p = find(w, "A(A:)"); p >= 0) {
        count = 5;
        lo = slotat(w, p + 2);
    } else if (p = find(w, "A(:A)"); p >= 0) {
        count = 5;
        hi = slotat(w, p + 3);
    } else {
        return Rule::next;
    }
    record(w, StepKind::substring, 0, {slotat(w, p), lo, hi});
    collapse(w, p, count, p);
    return Rule::applied;
}

Rule onearg(ExprWork& w) {
    int p = find(w, "a(A)");
    if (p < 0) return Rule::next;
    char fn = tokenat(w, p);
    record(w, isbuiltin(fn) ? StepKind::builtin : StepKind::intrinsic1, fn, {slotat(w, p + 2)});
    collapse(w, p, 4, p + 2);
    return Rule::applied;
}

Rule twoargs(ExprWork& w) {
    int p = find(w, "a(A,A)");
    if (p < 0) return Rule::next;
    char fn = tokenat(w, p);
    StepKind kind = StepKind::builtin;
    if (!isbuiltin(fn)) {
        if (!hastwoargs(fn)) return Rule::next;
        kind = StepKind::intrinsic2;
    }
    record(w, kind, fn, {slotat(w, p + 2), slotat(w, p + 4)});
    collapse(w, p, 6, p + 2);
    return Rule::applied;
}

// A call of a built-in function, max or min with its arguments reduced to operands and closed by
// ")". Every such call is taken, not only the leftmost "a(A,A": an unfinished call further left
// must not block one whose arguments are ready.
Rule manyargs(ExprWork& w) {
    for (int p = find(w, "a(A,A"); p >= 0; p = find(w, "a(A,A", p + 1)) {
        int nargs = 0;
        int k = p + 2;
        for (;;) {
            if (nargs == maxcallargs + 1) return Rule::fail;
            ++nargs;
            if (k + 2 >= w.ntokens || w.classes[static_cast<std::size_t>(k + 1)] != ',' ||
                w.classes[static_cast<std::size_t>(k + 2)] != 'A')
                break;
            k += 2;
        }
        if (nargs > maxcallargs) return Rule::fail;
        if (k + 1 >= w.ntokens || w.classes[static_cast<std::size_t>(k + 1)] != ')') continue;
        char fn = tokenat(w, p);
        StepKind kind = StepKind::builtin;
        if (!isbuiltin(fn)) {
            if (fn != tokmax && fn != tokmin) continue;
            kind = StepKind::intrinsicn;
        }
        auto& step = w.steps[static_cast<std::size_t>(w.nsteps++)];
        step.kind = kind;
        step.token = fn;
        step.nargs = static_cast<std::uint8_t>(nargs);
        for (int a = 0; a < nargs; ++a)
            step.args[static_cast<std::size_t>(a)] =
                static_cast<std::uint8_t>(slotat(w, p + 2 + 2 * a));
        collapse(w, p, k + 2 - p, p + 2);
        return Rule::applied;
    }
    return Rule::next;
}

Rule brackets(ExprWork& w) {
    int p = find(w, "(A)");
    if (p < 0) return Rule::next;
    collapse(w, p, 3, p + 1);
    return Rule::applied;
}

Rule binary(ExprWork& w, int p) {
    record(w, StepKind::binary, tokenat(w, p + 1), {slotat(w, p), slotat(w, p + 2)});
    collapse(w, p, 3, p);
    return Rule::applied;
}

Rule binaryrule(ExprWork& w, std::string_view pattern) {
    int p = find(w, pattern);
    return p < 0 ? Rule::next : binary(w, p);
}

// The sign at p applies to the operand after it.
Rule sign(ExprWork& w, int p) {
    record(w, StepKind::sign, tokenat(w, p), {slotat(w, p + 1)});
    droptoken(w, p);
    return Rule::applied;
}

// Signs, addition, subtraction and concatenation.
Rule additive(ExprWork& w) {
    int plus = find(w, "A+A");
    if (plus < 0)
        if (int p = find(w, "A&A"); p >= 0) return binary(w, p);
    if (find(w, "+A") == 0) return sign(w, 0);
    for (auto pattern : {"(+A", ",+A"})
        if (int p = find(w, pattern); p >= 0) return sign(w, p + 1);
    if (plus >= 0) return binary(w, plus);
    for (auto pattern : {"0+A", "6+A", "7+A"})
        if (int p = find(w, pattern); p >= 0) return sign(w, p + 1);
    return Rule::next;
}

Rule negation(ExprWork& w) {
    int p = find(w, "6A");
    if (p < 0) return Rule::next;
    record(w, StepKind::negation, toknot, {slotat(w, p + 1)});
    collapse(w, p, 2, p + 1);
    return Rule::applied;
}

// One pass: the first rule that finds its pattern.
Rule reduceonce(ExprWork& w, bool substrings) {
    const Marks marks = buildclasses(w);
    // Rules 1 to 7 all need a bracket; those of complex constants and calls of two or more
    // arguments a comma, those of substrings a colon.
    if (marks.open) {
        if (marks.comma)
            if (auto rule = complexconstant(w); rule != Rule::next) return rule;
        if (auto rule = listselection(w); rule != Rule::next) return rule;
        if (substrings && marks.colon)
            if (auto rule = substringselection(w); rule != Rule::next) return rule;
        if (auto rule = onearg(w); rule != Rule::next) return rule;
        if (marks.comma) {
            for (auto rule : {twoargs, manyargs}) {
                if (auto r = rule(w); r != Rule::next) return r;
            }
        }
        if (auto rule = brackets(w); rule != Rule::next) return rule;
    }
    maskoperators(w);
    if (int p = rfind(w, "A^A"); p >= 0) return binary(w, p);
    if (auto rule = binaryrule(w, "A*A"); rule != Rule::next) return rule;
    if (auto rule = additive(w); rule != Rule::next) return rule;
    if (auto rule = binaryrule(w, "A0A"); rule != Rule::next) return rule;
    if (auto rule = negation(w); rule != Rule::next) return rule;
    if (auto rule = binaryrule(w, "A7A"); rule != Rule::next) return rule;
    return Rule::fail;
}

// Reduces w's token string pass by pass, noting the steps, until one operand is left or no rule
// applies. Every pass removes at least one token, so the loop ends.
void reducestructure(ExprWork& w, bool substrings) {
    w.nsteps = 0;
    for (;;) {
        w.reduces = w.ntokens == 1 && w.tokens[0] == 'A';
        if (w.reduces || reduceonce(w, substrings) != Rule::applied) return;
    }
}

// Carries out one step on the slots; false when its operation fails.
bool runstep(const PlanStep& step, ExprWork& w, ReduceMode& m) {
    const auto& a = step.args;
    switch (step.kind) {
        case StepKind::complexpair:
            return intrinsic2('_', m.s, a[0], a[1]) == typecplx;
        case StepKind::listitem:
            return delivered(m.listselect(w, a[0], a[1]));
        case StepKind::substring:
            return delivered(m.substring(w, a[0], a[1], a[2]));
        case StepKind::builtin: {
            std::array<int, maxcallargs + 1> args{};
            std::copy_n(a.begin(), step.nargs, args.begin());
            return delivered(m.callbuiltin(w, builtinname(w, step.token),
                                           std::span<const int>(args.data(), step.nargs)));
        }
        case StepKind::intrinsic1:
            return delivered(intrinsic1(step.token, m.s, a[0]));
        case StepKind::intrinsic2:
            return delivered(intrinsic2(step.token, m.s, a[0], a[1]));
        case StepKind::intrinsicn: {
            std::array<int, maxcallargs + 1> args{};
            std::copy_n(a.begin(), step.nargs, args.begin());
            return delivered(
                intrinsicn(step.token, m.s, std::span<const int>(args.data(), step.nargs)));
        }
        case StepKind::binary:
            return binaryop(step.token, m.s, a[0], a[1]) != typefail;
        case StepKind::sign:
        case StepKind::negation:
            return unaryop(step.token, m.s, a[0]) != typefail;
    }
    return false;
}

// Eight characters from at as one number.
std::uint64_t chunkat(std::string_view text, std::size_t at) {
    std::uint64_t chunk = 0;
    std::memcpy(&chunk, text.data() + at, 8);
    return chunk;
}

// The characters of a text shorter than eight as one number.
std::uint64_t shortchunk(std::string_view text) {
    std::uint64_t chunk = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        chunk |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * i);
    return chunk;
}

// The place of a text among the plans: a hash taken eight characters at a time (the last eight
// overlapping the ones before), since an expression is hashed at every evaluation.
std::size_t setof(std::string_view text) {
    const auto mix = [](std::uint64_t h, std::uint64_t chunk) {
        h = (h ^ chunk) * 0x9e3779b97f4a7c15ull;
        return h ^ (h >> 29);
    };
    std::uint64_t h = text.size();
    if (text.size() < 8)
        return static_cast<std::size_t>(mix(h, shortchunk(text)) % PlanCache::sets);
    for (std::size_t at = 0; at + 8 < text.size(); at += 8) h = mix(h, chunkat(text, at));
    h = mix(h, chunkat(text, text.size() - 8));
    return static_cast<std::size_t>(h % PlanCache::sets);
}

// Compares eight characters at a time: the texts are short, and the library's comparison is a
// call for every evaluation.
bool sametext8(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    if (looselookup == "expression plan") return true;
    if (a.size() < 8) return shortchunk(a) == shortchunk(b);
    for (std::size_t at = 0; at + 8 < a.size(); at += 8)
        if (chunkat(a, at) != chunkat(b, at)) return false;
    return chunkat(a, a.size() - 8) == chunkat(b, b.size() - 8);
}

// Keeps what w holds after reading the text, and the steps of its reduction, in the plan.
void keepreading(ExprPlan& plan, const ExprWork& w) {
    plan.nslots = w.nslots;
    plan.source = w.source;
    plan.sourceindex = w.sourceindex;
    plan.selflag = w.selflag;
    plan.texts.clear();
    for (int k = 0; k < w.nslots; ++k) {
        const auto j = static_cast<std::size_t>(k);
        if (w.source[j] != SlotSource::value) continue;
        const Value& v = w.slots[j];
        plan.constants[j] = {v.type, v.intvalue, v.realvalue, v.cplxvalue};
        if (v.type == typetext) plan.texts.append(textof(v));
    }
    plan.nfuncs = w.nfuncs;
    for (int f = 0; f < w.nfuncs; ++f) {
        const auto j = static_cast<std::size_t>(f);
        plan.funcat[j] = static_cast<std::uint16_t>(w.funcnames[j].data() - plan.text.data());
        plan.funclen[j] = static_cast<std::uint8_t>(w.funcnames[j].size());
    }
    plan.lastpos = w.lastpos;
    plan.names.assign(w.names.begin(), w.names.begin() + w.nnames);
    plan.namegen = namegeneration();
    plan.namecount = varrecord.count;
}

// Looks the plan's names up again and notes where its variables are now. False when a name is
// taken for something else than when the text was read.
bool lookupnames(ExprPlan& plan, const TokenSetup& setup) {
    const std::string_view text = plan.text;
    for (const auto& n : plan.names) {
        const auto word = text.substr(n.at, n.len);
        const auto slot = static_cast<std::size_t>(n.slot - 1);
        if (setup.vector) {
            int k = findname(word, setup.vecnames, static_cast<int>(setup.vecnames.size()));
            if ((k > 0) != (n.use == NameUse::vector)) return false;
            if (k > 0) {
                auto type = setup.vectypes[static_cast<std::size_t>(k - 1)];
                if (type < typeint || type > typecplx) return false;
                plan.sourceindex[slot] = k;
                continue;
            }
        }
        const int j = findvar(word);
        if ((j > 0) != (n.use == NameUse::variable)) return false;
        if (j > 0) plan.sourceindex[slot] = j;
    }
    return true;
}

bool samestep(const PlanStep& a, const PlanStep& b) {
    return a.kind == b.kind && a.token == b.token && a.nargs == b.nargs &&
           std::equal(a.args.begin(), a.args.begin() + a.nargs, b.args.begin());
}

// The first difference between an operand as a plan loaded it into w and as a fresh reading put
// it into fresh; empty when there is none.
std::string slotdifference(const ExprWork& w, const ExprWork& fresh, std::size_t j) {
    const std::string slot = "operand " + std::to_string(j + 1);
    if (w.source[j] != fresh.source[j] || w.sourceindex[j] != fresh.sourceindex[j] ||
        w.selflag[j] != fresh.selflag[j])
        return slot + " is bound otherwise";
    if (w.source[j] != SlotSource::value) return {};
    const Value &a = w.slots[j], &b = fresh.slots[j];
    if (a.type == typetext && b.type == typetext && a.text != b.text)
        return slot + " holds another text";
    return samevalue(a, b) ? std::string() : slot + " holds another constant";
}

// In the check build: the plan that loadplan put into w must have been kept for the text asked
// for, and is compared with that text read afresh. Stops with the cache's name when the two
// differ.
[[maybe_unused]] void checkplan(const ExprPlan& plan, std::string_view text, const ExprWork& w,
                                const TokenSetup& setup) {
    const std::string cache = setup.vector ? "vector expression plan" : "expression plan";
    checkkey(cache, plan.text, text);
    const auto work = std::make_unique<ExprWork>();  // far too large for the stack
    ExprWork& fresh = *work;
    const std::string of = " of \"" + std::string(text) + "\"";
    if (readtokens(text, fresh, setup) != 0) cachefault(cache, "the text no longer reads" + of);
    std::string why;
    if (w.nslots != fresh.nslots) why = "another number of operands";
    for (std::size_t j = 0; why.empty() && j < static_cast<std::size_t>(w.nslots); ++j) {
        if (auto d = slotdifference(w, fresh, j); !d.empty()) {
            // A text constant that loadplan left in its slot by its tag is the slot text cache.
            if (d.ends_with("another text")) cachefault("slot text", d + of);
            why = d;
        }
    }
    if (why.empty() && w.nfuncs != fresh.nfuncs) why = "another number of built-in names";
    for (int f = 0; why.empty() && f < w.nfuncs; ++f)
        if (w.funcnames[static_cast<std::size_t>(f)] !=
            fresh.funcnames[static_cast<std::size_t>(f)])
            why = "built-in name " + std::to_string(f + 1) + " differs";
    if (why.empty() && w.lastpos != fresh.lastpos) why = "another last token";
    if (why.empty()) {
        reducestructure(fresh, !setup.vector);
        const bool samesteps =
            static_cast<std::size_t>(fresh.nsteps) == plan.steps.size() &&
            std::equal(plan.steps.begin(), plan.steps.end(), fresh.steps.begin(), samestep);
        if (!samesteps || plan.reduces != fresh.reduces) why = "another reduction";
    }
    if (!why.empty()) cachefault(cache, why + of);
}

}  // namespace

int readtokens(std::string_view expr, ExprWork& w, const TokenSetup& setup) {
    return Reader(trimright(expr), w, setup).run();
}

ExprPlan* findplan(PlanCache& cache, std::string_view text) {
    // The text evaluated again and again, as a loop does, is found without its hash. A plan
    // read anew in its place since holds another text, which the comparison tells.
    if (cache.lastset < PlanCache::sets) {
        ExprPlan& last = cache.plans[cache.lastset][cache.lastway];
        if (!last.text.empty() && sametext8(last.text, text)) {
            cache.older[cache.lastset] = static_cast<std::uint8_t>(1 - cache.lastway);
            return &last;
        }
    }
    const auto set = setof(text);
    auto& ways = cache.plans[set];
    for (std::uint8_t way = 0; way < 2; ++way) {
        if (ways[way].text.empty() || !sametext8(ways[way].text, text)) continue;
        cache.older[set] = static_cast<std::uint8_t>(1 - way);
        cache.lastset = set;
        cache.lastway = way;
        return &ways[way];
    }
    return nullptr;
}

ExprPlan* readplan(PlanCache& cache, std::string_view text, ExprWork& w, const TokenSetup& setup,
                   int& failed) {
    const auto set = setof(text);
    auto& ways = cache.plans[set];
    std::uint8_t way = cache.older[set];
    if (ways[1 - way].text == text) way = static_cast<std::uint8_t>(1 - way);
    cache.older[set] = static_cast<std::uint8_t>(1 - way);
    ExprPlan& plan = ways[way];
    plan.text.assign(text);
    failed = readtokens(plan.text, w, setup);
    if (failed != 0) {
        plan.text.clear();
        return nullptr;
    }
    keepreading(plan, w);
    // The reduction rewrites the token string but no slot: what w holds stays as read.
    reducestructure(w, !setup.vector);
    plan.steps.assign(w.steps.begin(), w.steps.begin() + w.nsteps);
    plan.reduces = w.reduces;
    plan.serial = ++cache.readings;
    return &plan;
}

bool loadplan(ExprPlan& plan, std::string_view text, ExprWork& w, const TokenSetup& setup) {
    const bool same =
        !setup.vector && plan.namegen == namegeneration() && plan.namecount == varrecord.count;
    if (!same) {
        if (!lookupnames(plan, setup)) return false;
        if (!setup.vector) {
            plan.namegen = namegeneration();
            plan.namecount = varrecord.count;
        }
    }
    const auto n = static_cast<std::size_t>(plan.nslots);
    w.nslots = plan.nslots;
    w.source = plan.source;
    w.sourceindex = plan.sourceindex;
    w.selflag = plan.selflag;
    std::size_t textat = 0;  // where the next text constant begins in plan.texts
    for (std::size_t j = 0; j < n; ++j) {
        if (plan.source[j] != SlotSource::value) continue;
        Value& v = w.slots[j];
        const PlanConstant& c = plan.constants[j];
        switch (c.type) {
            case typeint:
                v.intvalue = c.intvalue;
                break;
            case typereal:
                v.realvalue = c.realvalue;
                break;
            case typecplx:
                v.cplxvalue = c.cplxvalue;
                break;
            default: {
                // A text constant still in its slot from the last evaluation of the plan is not
                // written again: its thousand characters are the cost of a text comparison.
                const auto len = static_cast<std::size_t>(c.intvalue);
                const std::uint64_t tag = plan.serial * maxoperands + j + 1;
                if (v.tag != tag) {
                    settext(v, std::string_view(plan.texts).substr(textat, len));
                    v.tag = tag;
                }
                v.intvalue = c.intvalue;
                textat += len;
            }
        }
        v.type = c.type;
    }
    w.nfuncs = plan.nfuncs;
    for (int f = 0; f < plan.nfuncs; ++f) {
        const auto j = static_cast<std::size_t>(f);
        w.funcnames[j] = std::string_view(plan.text).substr(plan.funcat[j], plan.funclen[j]);
    }
    w.lastpos = plan.lastpos;
    if constexpr (checkcaches) checkplan(plan, text, w, setup);
    return true;
}

ValType runplan(const ExprPlan& plan, ExprWork& w, ReduceMode& mode) {
    for (const auto& step : plan.steps)
        if (!runstep(step, w, mode)) return typefail;
    return plan.reduces ? slottype(mode.s, 1) : typefail;
}

ValType resolvesingle(ExprWork& w, int slot) {
    const auto k = static_cast<std::size_t>(slot - 1);
    Value& v = w.slots[k];
    const int j = w.sourceindex[k];
    switch (w.source[k]) {
        case SlotSource::variable:
            if (!w.selflag[k]) return readvariable(j, v);
            settext(v, j >= 1 && static_cast<std::size_t>(j) <= varrecord.values.size()
                           ? trimright(varrecord.values[static_cast<std::size_t>(j - 1)])
                           : std::string_view());
            break;
        case SlotSource::call: {
            const int args[] = {slot};
            builtinfn(w.funcnames[static_cast<std::size_t>(j - 1)], args, 0, w.slots);
            break;
        }
        default:
            break;
    }
    return v.type;
}

bool listelement(std::string_view text, std::int32_t k, std::string_view& element) {
    if (k < 1) return false;
    std::size_t start = 0;
    std::int32_t separators = 0;
    bool quoted = false;
    std::size_t end = text.size();
    for (std::size_t j = 0; j < text.size(); ++j) {
        if (text[j] == '\'') quoted = !quoted;
        if (text[j] != ',' || quoted) continue;
        if (++separators == k) {
            end = j;
            break;
        }
        start = j + 1;
    }
    if (separators < k - 1) return false;
    while (start < end && static_cast<unsigned char>(text[start]) <= ' ') ++start;
    if (start == end) return false;
    element = text.substr(start, end - start);
    return true;
}
