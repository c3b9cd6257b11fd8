#include "language/evaluator.h"

#include <algorithm>

#include "foundation/textutil.h"
#include "language/builtins.h"
#include "language/constants.h"

namespace {

bool alldigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool valuetype(ValType type) { return type >= typeint && type <= typetext; }

// The characters between the quotes of a quoted text (first and last character quotes): two
// quotes in a row stand for one, a single quote ends the text. Returns the length written.
std::size_t unquote(std::string_view quoted, std::span<char> out) {
    std::size_t len = 0;
    for (std::size_t j = 1; j + 1 < quoted.size() && len < out.size(); ++j) {
        if (quoted[j] == '\'') {
            if (quoted[j + 1] != '\'') break;
            ++j;
        }
        out[len++] = quoted[j];
    }
    return len;
}

class ScalarMode final : public ReduceMode {
public:
    explicit ScalarMode(const SlotArrays& slots) { s = slots; }

    ValType listselect(ExprWork& w, int left, int index) override {
        auto k = static_cast<std::size_t>(left - 1);
        std::string_view element;
        if (s.types[k] != typetext || s.types[index - 1] != typeint ||
            !listelement(slottext(s, left), s.ints[index - 1], element))
            return s.types[k] = typefail;
        // The element lies in the slot that receives it: parse it from a copy.
        auto copy = std::copy(element.begin(), element.end(), w.scratch.begin());
        std::string_view text(w.scratch.data(), static_cast<std::size_t>(copy - w.scratch.begin()));
        return s.types[k] = parseconst(text, s.ints[k], s.reals[k], s.cplx[k], s.texts[k]);
    }

    // Positions beyond the unquoted text read as blanks; a lower bound below 1 fails.
    ValType substring(ExprWork& w, int left, int lo, int hi) override {
        auto k = static_cast<std::size_t>(left - 1);
        auto quoted = slottext(s, left);
        bool bounds =
            (lo == 0 || s.types[lo - 1] == typeint) && (hi == 0 || s.types[hi - 1] == typeint);
        if (s.types[k] != typetext || quoted.size() < 3 || quoted.front() != '\'' ||
            quoted.back() != '\'' || !bounds)
            return s.types[k] = typefail;
        auto m = static_cast<std::int64_t>(unquote(quoted, w.scratch));
        std::int64_t from = lo ? s.ints[lo - 1] : 1;
        std::int64_t to = hi ? s.ints[hi - 1] : m;
        if (from < 1) return s.types[k] = typefail;
        std::string_view piece;
        if (from <= std::min(to, m))
            piece = std::string_view(w.scratch.data() + from - 1,
                                     static_cast<std::size_t>(std::min(to, m) - from + 1));
        settext(s, left, trimright(piece));
        return typetext;
    }

    ValType callbuiltin(ExprWork&, std::string_view name, std::span<const int> args) override {
        builtinfn(name, args, static_cast<int>(args.size()), s);
        return s.types[args[0] - 1];
    }
};

// Gives every operand that the tokens only marked its value. Returns 0, or the negated position
// of the last token when an operand has no value.
int resolve(ExprWork& w) {
    for (int slot = 1; slot <= w.nslots; ++slot) {
        const auto k = static_cast<std::size_t>(slot - 1);
        const ValType type = w.source[k] == SlotSource::value && !w.selflag[k]
                                 ? w.slots.types[k]
                                 : resolvesingle(w, slot);
        if (!valuetype(type)) return -w.lastpos;
    }
    return 0;
}

// Hands the value of slot 1 over in the requested type; 0 when the type cannot be given.
ValType deliver(const SlotArrays& s, ValType want, std::int32_t& intresult, double& realresult,
                std::complex<double>& cplxresult, std::string& textresult) {
    bool any = want <= 0;
    switch (s.types[0]) {
        case typeint:
            if (any || want == typeint) {
                intresult = s.ints[0];
                return typeint;
            }
            if (want == typereal) {
                realresult = s.ints[0];
                return typereal;
            }
            if (want == typecplx) {
                cplxresult = {static_cast<double>(s.ints[0]), 0.0};
                return typecplx;
            }
            return typefail;
        case typereal:
            if (any || want == typereal) {
                realresult = s.reals[0];
                return typereal;
            }
            if (want == typecplx) {
                cplxresult = {s.reals[0], 0.0};
                return typecplx;
            }
            return typefail;
        case typecplx:
            if (!any && want != typecplx) return typefail;
            cplxresult = s.cplx[0];
            return typecplx;
        case typetext: {
            if (!any && want != typetext) return typefail;
            auto text = slottext(s, 1);
            textresult.assign(text);
            intresult = static_cast<std::int32_t>(text.size());
            return typetext;
        }
        default:
            return typefail;
    }
}

}  // namespace

ValType evalexpr(std::string_view expr, ValType want, std::int32_t& intresult, double& realresult,
                 std::complex<double>& cplxresult, std::string& textresult) {
    auto& w = exprwork;
    auto s = slotarrays(w.slots);
    auto text = trimright(expr);
    if (want > typetext || text.empty()) return typefail;
    if (alldigits(text)) {
        if (!parseint(text, s.ints[0])) return typefail;
        s.types[0] = typeint;
        return deliver(s, want, intresult, realresult, cplxresult, textresult);
    }
    const TokenSetup setup;
    ExprPlan* plan = findplan(exprplans, text);
    if (!plan || !loadplan(*plan, w, setup)) {
        int failed = 0;
        plan = readplan(exprplans, text, w, setup, failed);
        if (!plan) return failed;
    }
    if (int failed = resolve(w); failed != 0) return failed;
    ScalarMode mode(s);
    if (runplan(*plan, w, mode) == typefail) return typefail;
    return deliver(s, want, intresult, realresult, cplxresult, textresult);
}

namespace {

// The result variables of a typed form for the parts it does not return.
struct Unused {
    std::int32_t i = 0;
    double r = 0.0;
    std::complex<double> c;
    std::string t;
};

}  // namespace

std::int32_t evalint(std::string_view expr, int& status) {
    Unused u;
    std::int32_t value = 0;
    status = evalexpr(expr, typeint, value, u.r, u.c, u.t) == typeint ? 0 : -1;
    return status == 0 ? value : 0;
}

double evalreal(std::string_view expr, int& status) {
    Unused u;
    double value = 0.0;
    status = evalexpr(expr, typereal, u.i, value, u.c, u.t) == typereal ? 0 : -1;
    return status == 0 ? value : 0.0;
}

std::complex<double> evalcplx(std::string_view expr, int& status) {
    Unused u;
    std::complex<double> value;
    status = evalexpr(expr, typecplx, u.i, u.r, value, u.t) == typecplx ? 0 : -1;
    return status == 0 ? value : std::complex<double>();
}

void evaltext(std::string_view expr, std::string& result, int& status) {
    Unused u;
    status = evalexpr(expr, typetext, u.i, u.r, u.c, result) == typetext ? 0 : -1;
    if (status != 0) result.clear();
}
