#include "language/exprcore.h"

#include <algorithm>
#include <array>
#include <limits>

#include "foundation/textutil.h"
#include "language/builtins.h"
#include "language/constants.h"
#include "language/operators.h"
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
        w.slotpos[k] = pos;
        push(static_cast<char>('A' + slot - 1));
        return true;
    }

    bool intoperand(std::int32_t value) {
        int slot = 0;
        if (!operand(SlotSource::value, 0, slot)) return false;
        w.slots.types[static_cast<std::size_t>(slot - 1)] = typeint;
        w.slots.ints[static_cast<std::size_t>(slot - 1)] = value;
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

    bool name() {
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
                return type >= typeint && type <= typecplx && operand(SlotSource::vector, k, slot);
            }
        }
        if (int j = findvar(word); j > 0) {
            if (!operand(SlotSource::variable, j, slot)) return false;
            w.selflag[static_cast<std::size_t>(slot - 1)] = call;
            return true;
        }
        if (char token = intrinsictoken(word, setup.vector)) {
            push(token);
            return true;
        }
        if (w.nfuncs == maxfuncnames) return false;
        w.funcnames[static_cast<std::size_t>(w.nfuncs++)] = word.substr(0, namelen);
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
        w.slots.types[static_cast<std::size_t>(slot - 1)] = typereal;
        w.slots.reals[static_cast<std::size_t>(slot - 1)] = value;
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
        auto& text = w.slots.texts[static_cast<std::size_t>(slot - 1)];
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
        w.slots.types[static_cast<std::size_t>(slot - 1)] = typetext;
        w.slots.ints[static_cast<std::size_t>(slot - 1)] = static_cast<std::int32_t>(len);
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

enum class Step { done, next, fail };

Step result(bool ok) { return ok ? Step::done : Step::fail; }

// Rules 1 to 7: complex constants, list elements, substrings, calls and brackets.
Step complexconstant(ExprWork& w, ReduceMode& m) {
    int p = find(w, "(A,A)");
    if (p < 0 || (p > 0 && w.classes[static_cast<std::size_t>(p - 1)] == 'a')) return Step::next;
    bool ok = intrinsic2('_', m.s, slotat(w, p + 1), slotat(w, p + 3)) == typecplx;
    collapse(w, p, 5, p + 1);
    return result(ok);
}

Step listselection(ExprWork& w, ReduceMode& m) {
    int p = find(w, "A(A)");
    if (p < 0) return Step::next;
    bool ok = delivered(m.listselect(w, slotat(w, p), slotat(w, p + 2)));
    collapse(w, p, 4, p);
    return result(ok);
}

Step substringselection(ExprWork& w, ReduceMode& m) {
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
        return Step::next;
    }
    bool ok = delivered(m.substring(w, slotat(w, p), lo, hi));
    collapse(w, p, count, p);
    return result(ok);
}

Step onearg(ExprWork& w, ReduceMode& m) {
    int p = find(w, "a(A)");
    if (p < 0) return Step::next;
    char fn = tokenat(w, p);
    int arg = slotat(w, p + 2);
    const int args[] = {arg};
    auto type =
        isbuiltin(fn) ? m.callbuiltin(w, builtinname(w, fn), args) : intrinsic1(fn, m.s, arg);
    collapse(w, p, 4, p + 2);
    return result(delivered(type));
}

Step twoargs(ExprWork& w, ReduceMode& m) {
    int p = find(w, "a(A,A)");
    if (p < 0) return Step::next;
    char fn = tokenat(w, p);
    const int args[] = {slotat(w, p + 2), slotat(w, p + 4)};
    ValType type = typefail;
    if (isbuiltin(fn))
        type = m.callbuiltin(w, builtinname(w, fn), args);
    else if (hastwoargs(fn))
        type = intrinsic2(fn, m.s, args[0], args[1]);
    else
        return Step::next;
    collapse(w, p, 6, p + 2);
    return result(delivered(type));
}

// A call of a built-in function, max or min with its arguments reduced to operands and closed by
// ")". Every such call is taken, not only the leftmost "a(A,A": an unfinished call further left
// must not block one whose arguments are ready.
Step manyargs(ExprWork& w, ReduceMode& m) {
    std::array<int, maxcallargs + 1> args{};
    for (int p = find(w, "a(A,A"); p >= 0; p = find(w, "a(A,A", p + 1)) {
        int nargs = 0;
        int k = p + 2;
        for (;;) {
            if (nargs == maxcallargs + 1) return Step::fail;
            args[static_cast<std::size_t>(nargs++)] = slotat(w, k);
            if (k + 2 >= w.ntokens || w.classes[static_cast<std::size_t>(k + 1)] != ',' ||
                w.classes[static_cast<std::size_t>(k + 2)] != 'A')
                break;
            k += 2;
        }
        if (nargs > maxcallargs) return Step::fail;
        if (k + 1 >= w.ntokens || w.classes[static_cast<std::size_t>(k + 1)] != ')') continue;
        char fn = tokenat(w, p);
        std::span<const int> list(args.data(), static_cast<std::size_t>(nargs));
        ValType type = typefail;
        if (isbuiltin(fn))
            type = m.callbuiltin(w, builtinname(w, fn), list);
        else if (fn == tokmax || fn == tokmin)
            type = intrinsicn(fn, m.s, list);
        else
            continue;
        collapse(w, p, k + 2 - p, p + 2);
        return result(delivered(type));
    }
    return Step::next;
}

Step brackets(ExprWork& w) {
    int p = find(w, "(A)");
    if (p < 0) return Step::next;
    collapse(w, p, 3, p + 1);
    return Step::done;
}

Step binary(ExprWork& w, ReduceMode& m, int p) {
    bool ok = binaryop(tokenat(w, p + 1), m.s, slotat(w, p), slotat(w, p + 2)) != typefail;
    collapse(w, p, 3, p);
    return result(ok);
}

Step binaryrule(ExprWork& w, ReduceMode& m, std::string_view pattern) {
    int p = find(w, pattern);
    return p < 0 ? Step::next : binary(w, m, p);
}

// The sign at p applies to the operand after it.
Step sign(ExprWork& w, ReduceMode& m, int p) {
    bool ok = unaryop(tokenat(w, p), m.s, slotat(w, p + 1)) != typefail;
    droptoken(w, p);
    return result(ok);
}

// Signs, addition, subtraction and concatenation.
Step additive(ExprWork& w, ReduceMode& m) {
    int plus = find(w, "A+A");
    if (plus < 0)
        if (int p = find(w, "A&A"); p >= 0) return binary(w, m, p);
    if (find(w, "+A") == 0) return sign(w, m, 0);
    for (auto pattern : {"(+A", ",+A"})
        if (int p = find(w, pattern); p >= 0) return sign(w, m, p + 1);
    if (plus >= 0) return binary(w, m, plus);
    for (auto pattern : {"0+A", "6+A", "7+A"})
        if (int p = find(w, pattern); p >= 0) return sign(w, m, p + 1);
    return Step::next;
}

Step negation(ExprWork& w, ReduceMode& m) {
    int p = find(w, "6A");
    if (p < 0) return Step::next;
    bool ok = unaryop(toknot, m.s, slotat(w, p + 1)) != typefail;
    collapse(w, p, 2, p + 1);
    return result(ok);
}

// One pass: the first rule that finds its pattern.
Step reduceonce(ExprWork& w, ReduceMode& m, bool substrings) {
    const Marks marks = buildclasses(w);
    // Rules 1 to 7 all need a bracket; those of complex constants and calls of two or more
    // arguments a comma, those of substrings a colon.
    if (marks.open) {
        if (marks.comma)
            if (auto step = complexconstant(w, m); step != Step::next) return step;
        if (auto step = listselection(w, m); step != Step::next) return step;
        if (substrings && marks.colon)
            if (auto step = substringselection(w, m); step != Step::next) return step;
        if (auto step = onearg(w, m); step != Step::next) return step;
        if (marks.comma) {
            for (auto rule : {twoargs, manyargs}) {
                if (auto step = rule(w, m); step != Step::next) return step;
            }
        }
        if (auto step = brackets(w); step != Step::next) return step;
    }
    maskoperators(w);
    if (int p = rfind(w, "A^A"); p >= 0) return binary(w, m, p);
    if (auto step = binaryrule(w, m, "A*A"); step != Step::next) return step;
    if (auto step = additive(w, m); step != Step::next) return step;
    if (auto step = binaryrule(w, m, "A0A"); step != Step::next) return step;
    if (auto step = negation(w, m); step != Step::next) return step;
    if (auto step = binaryrule(w, m, "A7A"); step != Step::next) return step;
    return Step::fail;
}

}  // namespace

int readtokens(std::string_view expr, ExprWork& w, const TokenSetup& setup) {
    return Reader(trimright(expr), w, setup).run();
}

ValType resolvesingle(ExprWork& w, int slot) {
    auto s = slotarrays(w.slots);
    auto k = static_cast<std::size_t>(slot - 1);
    auto j = static_cast<std::size_t>(w.sourceindex[k] - 1);
    switch (w.source[k]) {
        case SlotSource::variable: {
            std::string_view value;
            if (j < varstore.values.size()) value = varstore.values[j];
            if (w.selflag[k])
                settext(s, slot, trimright(value));
            else
                s.types[k] = parseconst(value, s.ints[k], s.reals[k], s.cplx[k], s.texts[k]);
            break;
        }
        case SlotSource::call: {
            const int args[] = {slot};
            builtinfn(w.funcnames[j], args, 0, s);
            break;
        }
        default:
            break;
    }
    return s.types[k];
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

ValType reducetokens(ExprWork& w, ReduceMode& mode) {
    // Every pass removes at least one token, so the loop ends.
    bool substrings = mode.s.texts != nullptr;
    for (;;) {
        if (w.ntokens == 1 && w.tokens[0] == 'A') return mode.s.types[0];
        if (reduceonce(w, mode, substrings) == Step::fail) return typefail;
    }
}
