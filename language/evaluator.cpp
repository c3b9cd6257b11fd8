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
    explicit ScalarMode(OperandSlots& slots) : values(slots) { s = singleslots(slots); }

    ValType listselect(ExprWork& w, int left, int index) override {
        Value& v = values[static_cast<std::size_t>(left - 1)];
        const Value& at = values[static_cast<std::size_t>(index - 1)];
        std::string_view element;
        if (v.type != typetext || at.type != typeint ||
            !listelement(textof(v), at.intvalue, element))
            return v.type = typefail;
        // The element lies in the slot that receives it: parse it from a copy.
        auto copy = std::copy(element.begin(), element.end(), w.scratch.begin());
        std::string_view text(w.scratch.data(), static_cast<std::size_t>(copy - w.scratch.begin()));
        return parseconst(text, v);
    }

    // Positions beyond the unquoted text read as blanks; a lower bound below 1 fails.
    ValType substring(ExprWork& w, int left, int lo, int hi) override {
        Value& v = values[static_cast<std::size_t>(left - 1)];
        const auto bound = [this](int slot) -> const Value& {
            return values[static_cast<std::size_t>(slot - 1)];
        };
        auto quoted = textof(v);
        bool bounds =
            (lo == 0 || bound(lo).type == typeint) && (hi == 0 || bound(hi).type == typeint);
        if (v.type != typetext || quoted.size() < 3 || quoted.front() != '\'' ||
            quoted.back() != '\'' || !bounds)
            return v.type = typefail;
        auto m = static_cast<std::int64_t>(unquote(quoted, w.scratch));
        std::int64_t from = lo ? bound(lo).intvalue : 1;
        std::int64_t to = hi ? bound(hi).intvalue : m;
        if (from < 1) return v.type = typefail;
        std::string_view piece;
        if (from <= std::min(to, m))
            piece = std::string_view(w.scratch.data() + from - 1,
                                     static_cast<std::size_t>(std::min(to, m) - from + 1));
        settext(v, trimright(piece));
        return typetext;
    }

    ValType callbuiltin(ExprWork&, std::string_view name, std::span<const int> args) override {
        builtinfn(name, args, static_cast<int>(args.size()), values);
        return values[static_cast<std::size_t>(args[0] - 1)].type;
    }

private:
    OperandSlots& values;
};

// Gives every operand that the tokens only marked its value. Returns 0, or the negated position
// of the last token when an operand has no value.
int resolve(ExprWork& w) {
    for (int slot = 1; slot <= w.nslots; ++slot) {
        const auto k = static_cast<std::size_t>(slot - 1);
        const ValType type = w.source[k] == SlotSource::value && !w.selflag[k]
                                 ? w.slots[k].type
                                 : resolvesingle(w, slot);
        if (!valuetype(type)) return -w.lastpos;
    }
    return 0;
}

// Turns the value of slot 1 into the requested type: an integer into a real or a complex value, a
// real into a complex value. Its type becomes 0 when it cannot be given in that type.
const Value& deliver(Value& v, ValType want) {
    const bool any = want <= 0;
    switch (v.type) {
        case typeint:
            if (want == typereal) {
                v.realvalue = v.intvalue;
                v.type = typereal;
            } else if (want == typecplx) {
                v.cplxvalue = {static_cast<double>(v.intvalue), 0.0};
                v.type = typecplx;
            } else if (!any && want != typeint) {
                v.type = typefail;
            }
            break;
        case typereal:
            if (want == typecplx) {
                v.cplxvalue = {v.realvalue, 0.0};
                v.type = typecplx;
            } else if (!any && want != typereal) {
                v.type = typefail;
            }
            break;
        case typecplx:
        case typetext:
            if (!any && want != v.type) v.type = typefail;
            break;
        default:
            v.type = typefail;
    }
    return v;
}

// The failure of an evaluation in the value of slot 1: its type.
const Value& failure(Value& v, ValType type) {
    v.type = type;
    return v;
}

}  // namespace

const Value& evalexpr(EvalContext& ev, std::string_view expr, ValType want) {
    auto& w = ev.scalar;
    Value& result = w.slots[0];
    auto text = trimright(expr);
    if (want > typetext || text.empty()) return failure(result, typefail);
    if (alldigits(text)) {
        if (!parseint(text, result.intvalue)) return failure(result, typefail);
        result.type = typeint;
        return deliver(result, want);
    }
    const TokenSetup setup;
    ExprPlan* plan = findplan(ev.scalarplans, text);
    if (!plan || !loadplan(*plan, text, w, setup)) {
        int failed = 0;
        plan = readplan(ev.scalarplans, text, w, setup, failed);
        if (!plan) return failure(result, failed);
    }
    if (int failed = resolve(w); failed != 0) return failure(result, failed);
    ScalarMode mode(w.slots);
    if (runplan(*plan, w, mode) == typefail) return failure(result, typefail);
    return deliver(result, want);
}

std::int32_t evalint(EvalContext& ev, std::string_view expr, int& status) {
    const Value& v = evalexpr(ev, expr, typeint);
    status = v.type == typeint ? 0 : -1;
    return status == 0 ? v.intvalue : 0;
}

double evalreal(EvalContext& ev, std::string_view expr, int& status) {
    const Value& v = evalexpr(ev, expr, typereal);
    status = v.type == typereal ? 0 : -1;
    return status == 0 ? v.realvalue : 0.0;
}

std::complex<double> evalcplx(EvalContext& ev, std::string_view expr, int& status) {
    const Value& v = evalexpr(ev, expr, typecplx);
    status = v.type == typecplx ? 0 : -1;
    return status == 0 ? v.cplxvalue : std::complex<double>();
}

void evaltext(EvalContext& ev, std::string_view expr, std::string& result, int& status) {
    const Value& v = evalexpr(ev, expr, typetext);
    status = v.type == typetext ? 0 : -1;
    result.assign(status == 0 ? textof(v) : std::string_view());
}
