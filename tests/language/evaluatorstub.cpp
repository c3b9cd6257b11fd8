// A stand-in for the scalar evaluator while it is being built: integers, reals and quoted texts,
// + - * / with parentheses and unary minus, variables, and abs(). Removed when the evaluator lands.
#include <cmath>
#include <cstdlib>

#include "foundation/textutil.h"
#include "language/constants.h"
#include "language/evaluator.h"
#include "language/varstore.h"

namespace {

// Parse result of one piece of an expression; a default-built Value has type typefail, so
// returning {} anywhere below signals failure. Only the field that matches type carries the value,
// except that for text taken from a variable i ends up holding the text length.
struct Value {
    ValType type = typefail;
    std::int32_t i = 0;
    double r = 0.0;
    std::string t;
};

// Recursive descent over s with a single cursor pos: expr handles + and -, term handles * and /,
// factor handles atoms, so * and / bind tighter than + and -. A failure anywhere becomes a
// typefail Value that arith passes on, so one bad piece fails the whole expression.
struct Parser {
    std::string_view s;
    std::size_t pos = 0;

    // Only the space character is skipped; tabs and other blanks stop the scan and later fail as
    // unknown characters.
    void blanks() {
        while (pos < s.size() && s[pos] == ' ') ++pos;
    }
    // Skips blanks first, so pos rests on the next nonblank character whether or not c matched.
    bool eat(char c) {
        blanks();
        if (pos < s.size() && s[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    }
    // Any failed or text operand fails, so texts cannot take part in + - * /. Two integers stay
    // integer, with truncating division and a zero divisor failing; any real operand promotes both
    // sides to double, e.g. 1 + 0.5 gives typereal 1.5.
    static Value arith(char op, const Value& a, const Value& b) {
        if (a.type == typefail || b.type == typefail || a.type == typetext || b.type == typetext)
            return {};
        if (a.type == typeint && b.type == typeint) {
            if (op == '/' && b.i == 0) return {};
            std::int32_t v = op == '+'   ? a.i + b.i
                             : op == '-' ? a.i - b.i
                             : op == '*' ? a.i * b.i
                                         : a.i / b.i;
            return {typeint, v, 0.0, {}};
        }
        double x = a.type == typeint ? a.i : a.r, y = b.type == typeint ? b.i : b.r;
        double v = op == '+' ? x + y : op == '-' ? x - y : op == '*' ? x * y : x / y;
        return {typereal, 0, v, {}};
    }
    // The loop makes the operators left-associative: "8-2-1" is (8-2)-1 = 5.
    Value expr() {
        Value v = term();
        for (;;) {
            if (eat('+'))
                v = arith('+', v, term());
            else if (eat('-'))
                v = arith('-', v, term());
            else
                return v;
        }
    }
    // Same left-to-right loop as expr, one level down, so "2+3*4" gives 14.
    Value term() {
        Value v = factor();
        for (;;) {
            if (eat('*'))
                v = arith('*', v, factor());
            else if (eat('/'))
                v = arith('/', v, factor());
            else
                return v;
        }
    }
    // The order of checks matters: unary minus and '(' are tried before quoted text, numbers and
    // names, and input that has run out fails at once.
    Value factor() {
        blanks();
        if (pos >= s.size()) return {};
        // Unary minus is 0 - factor, so it binds to the next factor only: "-2*3" is (-2)*3, "--3"
        // is 3, and "-'a'" fails because arith rejects texts.
        if (eat('-')) return arith('-', {typeint, 0, 0.0, {}}, factor());
        if (eat('(')) {
            Value v = expr();
            // A group without its closing parenthesis fails even if its contents parsed.
            return eat(')') ? v : Value{};
        }
        // A quoted text runs to the next quote with no escape, so it cannot contain a quote; an
        // unterminated quote fails.
        if (s[pos] == '\'') {
            auto end = s.find('\'', pos + 1);
            if (end == std::string_view::npos) return {};
            Value v{typetext, 0, 0.0, std::string(s.substr(pos + 1, end - pos - 1))};
            pos = end + 1;
            return v;
        }
        std::size_t from = pos;
        // Digits and dots are taken greedily, and one dot anywhere sends the text to readreal,
        // e.g. "1.2.3" goes there whole, and readreal decides whether it fails.
        if (s[pos] >= '0' && s[pos] <= '9') {
            while (pos < s.size() && ((s[pos] >= '0' && s[pos] <= '9') || s[pos] == '.')) ++pos;
            auto text = s.substr(from, pos - from);
            Value v;
            if (text.find('.') != std::string_view::npos) {
                v.type = readreal(text, v.r) ? typereal : typefail;
            } else {
                v.type = readint(text, v.i) ? typeint : typefail;
            }
            return v;
        }
        while (pos < s.size() && identchar(s[pos])) ++pos;
        auto name = s.substr(from, pos - from);
        // An empty name means the cursor sits on a character that no rule accepts, such as ')' or
        // '*'.
        if (name.empty()) return {};
        // "abs" is a function only when '(' follows; otherwise it is looked up as a variable. A
        // text argument is returned unchanged because neither branch touches it.
        if (name == "abs" && eat('(')) {
            Value v = expr();
            if (!eat(')')) return {};
            if (v.type == typeint) v.i = std::abs(v.i);
            if (v.type == typereal) v.r = std::fabs(v.r);
            return v;
        }
        // findvar is 1-based, with 0 meaning not found, hence the k - 1 index below.
        int k = findvar(name);
        if (k == 0) return {};
        Value v;
        std::complex<double> c;
        // parseconst fills this linelen buffer for a text constant and reports its length in v.i,
        // which is then used to cut the text. Complex constants are turned into failures.
        std::string text(linelen, ' ');
        v.type = parseconst(varstore.values[k - 1], v.i, v.r, c, text);
        if (v.type == typetext) v.t = text.substr(0, static_cast<std::size_t>(v.i));
        if (v.type == typecplx) v.type = typefail;
        return v;
    }
};

}  // namespace

// The whole input must be consumed: after parsing, only blanks may remain, so "1 2" fails. A
// positive want demands that exact type. The outputs are written only on success, and cplxresult
// is never written.
ValType evalexpr(std::string_view expr, ValType want, std::int32_t& intresult, double& realresult,
                 std::complex<double>& cplxresult, std::string& textresult) {
    (void)cplxresult;
    Parser p{expr};
    Value v = p.expr();
    p.blanks();
    if (p.pos != expr.size() || v.type == typefail) return typefail;
    if (want > 0 && want != v.type) return typefail;
    intresult = v.i;
    realresult = v.r;
    textresult = v.t;
    return v.type;
}

// status is 0 only for an integer result and -1 otherwise; on failure the returned value is the
// initial 0, since evalexpr leaves i untouched.
std::int32_t evalint(std::string_view expr, int& status) {
    std::int32_t i = 0;
    double r = 0;
    std::complex<double> c;
    std::string t;
    status = evalexpr(expr, typeint, i, r, c, t) == typeint ? 0 : -1;
    return i;
}
