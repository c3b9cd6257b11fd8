/*
 * Evaluates one expression over up to vecblock positions at once and runs that evaluation over
 * longer data. evalvec takes the plan for the text from ev.vectorplans, reading it again when the
 * cached one does not load. resolve then fills each operand slot's values at every position in the
 * shared work arrays of ev.vector, slot by slot in blocks of n, either from the rows of a vector
 * variable or by spreading a single value. runplan drives VectorMode, which does list selections
 * and built-in calls one position at a time, and deliver copies slot 1 into the result array in
 * the requested type. The wrappers call evalvec block after block, and the masked mappings bracket
 * a mapping between two identical partitions of the values.
 */
#include "language/vector.h"

#include <algorithm>
#include <type_traits>

#include "foundation/textutil.h"
#include "language/builtins.h"
#include "language/constants.h"

namespace {

using Cplx = std::complex<double>;

// Relies on the numeric types being the consecutive values from typeint to typecplx.
bool numeric(ValType type) { return type >= typeint && type <= typecplx; }

// Element of a position (from 0) in a slot (from 1), with the slots stored one after another in
// blocks of n: slot 3, n 4, position 1 gives 2*4+1 = 9.
std::size_t at(int slot, int n, int position) {
    return static_cast<std::size_t>((slot - 1) * n + position);
}

// The operand slots over the n positions of a call, in the shared work arrays.
SlotArrays vectorslots(VecExprWork& v, int n) {
    // n is the stride that at uses for these arrays, so it must match the n of the call that
    // filled them.
    return {.types = v.types.data(),
            .ints = v.positions.ints.data(),
            .reals = v.positions.reals.data(),
            .cplx = v.positions.cplx.data(),
            .n = n};
}

// Copies the number of the given type at element i of the position arrays into a single value,
// and back.
void getposition(const SlotArrays& from, std::size_t i, Value& to, ValType type) {
    // Every type other than integer and real goes to the complex branch, so callers pass only
    // numeric types.
    switch (type) {
        case typeint:
            to.intvalue = from.ints[i];
            break;
        case typereal:
            to.realvalue = from.reals[i];
            break;
        default:
            to.cplxvalue = from.cplx[i];
    }
}

void putposition(const Value& from, const SlotArrays& to, std::size_t j, ValType type) {
    switch (type) {
        case typeint:
            to.ints[j] = from.intvalue;
            break;
        case typereal:
            to.reals[j] = from.realvalue;
            break;
        default:
            to.cplx[j] = from.cplxvalue;
    }
}

// Copies the number at element i of the position arrays to element j.
void copyposition(const SlotArrays& s, std::size_t i, std::size_t j, ValType type) {
    switch (type) {
        case typeint:
            s.ints[j] = s.ints[i];
            break;
        case typereal:
            s.reals[j] = s.reals[i];
            break;
        default:
            s.cplx[j] = s.cplx[i];
    }
}

// Spreads the single value of a slot over its n positions.
void spread(VecExprWork& v, int slot, int n) {
    // The slot's type becomes that of its single value; resolve calls this only after checking
    // that the type is numeric.
    auto k = static_cast<std::size_t>(slot - 1);
    const Value& single = v.expr.slots[k];
    switch (single.type) {
        case typeint:
            std::fill_n(v.positions.ints.begin() + (slot - 1) * n, n, single.intvalue);
            break;
        case typereal:
            std::fill_n(v.positions.reals.begin() + (slot - 1) * n, n, single.realvalue);
            break;
        default:
            std::fill_n(v.positions.cplx.begin() + (slot - 1) * n, n, single.cplxvalue);
    }
    v.types[k] = single.type;
}

// Copies rows offset+1 .. offset+n of column k of a variable's array into the slot. False when
// the array does not hold these rows.
template <class T, std::size_t N>
bool loadcolumn(std::span<const T> values, int ld, int k, int offset, int n, std::array<T, N>& work,
                int slot) {
    // Rows offset+1..offset+n of column k start at (k-1)*ld + offset. With ld 100, k 2, offset 96
    // and n 4, first is 196 and rows 97..100 fit; with n 5 the first test fails because the rows
    // would run past the column.
    auto first = static_cast<std::size_t>(k - 1) * static_cast<std::size_t>(ld) +
                 static_cast<std::size_t>(offset);
    if (offset + n > ld || first + static_cast<std::size_t>(n) > values.size()) return false;
    std::copy_n(values.begin() + static_cast<std::ptrdiff_t>(first), n,
                work.begin() + (slot - 1) * n);
    return true;
}

bool loadvector(VecExprWork& v, const VecVars& vars, int k, int slot, int n, int offset) {
    // The slot's type is set before loading, even when the load then fails. Any type other than 1
    // or 2 is read from the complex array.
    auto type = vars.types[static_cast<std::size_t>(k - 1)];
    v.types[static_cast<std::size_t>(slot - 1)] = type;
    switch (type) {
        case typeint:
            return loadcolumn(vars.ints, vars.ld, k, offset, n, v.positions.ints, slot);
        case typereal:
            return loadcolumn(vars.reals, vars.ld, k, offset, n, v.positions.reals, slot);
        default:
            return loadcolumn(vars.cplx, vars.ld, k, offset, n, v.positions.cplx, slot);
    }
}

// Gives every operand its values at the n positions: vector variables their rows, single values
// spread over all positions. Returns 1, or the failure value: 0 for a variable array too short
// for the rows, the negated position of the last token for an operand without a numeric value.
int resolve(VecExprWork& v, const VecVars& vars, int n, int offset) {
    auto& w = v.expr;
    for (int slot = 1; slot <= w.nslots; ++slot) {
        auto k = static_cast<std::size_t>(slot - 1);
        if (w.source[k] == SlotSource::vector) {
            // typefail is the 0 failure value, which callers tell apart from the 1 of success.
            if (!loadvector(v, vars, w.sourceindex[k], slot, n, offset)) return typefail;
            continue;
        }
        auto type = resolvesingle(w, slot);
        // A selected variable keeps its text and is not spread; listselect reads it later through
        // the single values.
        if (w.source[k] == SlotSource::variable && w.selflag[k]) {
            v.types[k] = type;  // the raw list text, for a selection by a vector index
            continue;
        }
        if (!numeric(type)) return -w.lastpos;
        spread(v, slot, n);
    }
    return 1;
}

class VectorMode final : public ReduceMode {
public:
    // s is built once per call, so every slot access in this mode uses the stride of this call's
    // n.
    VectorMode(VecExprWork& work, int positions) : v(work), n(positions), single(v.expr.slots) {
        s = vectorslots(v, n);
    }

    // Each element is read once per call, however many positions select it; all elements
    // selected in one call must be of one type.
    ValType listselect(ExprWork& w, int left, int index) override {
        // The left slot must hold the raw list text and the index slot integers at every position;
        // any other pairing fails the selection slot.
        auto k = static_cast<std::size_t>(left - 1);
        if (v.types[k] != typetext || v.types[static_cast<std::size_t>(index - 1)] != typeint)
            return v.types[k] = typefail;
        auto list = textof(single[k]);
        auto len = static_cast<std::int32_t>(list.size());
        // listcache[e] holds the first position (from 1) that chose element e, or 0. Its size is
        // the text length plus 1, which is an upper bound on the element numbers; listelement
        // rejects numbers beyond the real count.
        std::fill_n(v.listcache.begin(), len + 1, 0);
        ValType type = typefail;
        for (int i = 0; i < n; ++i) {
            auto element = s.ints[at(index, n, i)];
            if (element < 1 || element > len) return v.types[k] = typefail;
            auto& first = v.listcache[static_cast<std::size_t>(element)];
            if (first > 0) {
                // A repeated element copies the value already read at its first position. type is
                // set by then, because a repeat can only happen from position 2 on.
                copyposition(s, at(left, n, first - 1), at(left, n, i), type);
                continue;
            }
            first = i + 1;
            std::string_view text;
            if (!listelement(list, element, text)) return v.types[k] = typefail;
            // parseconst reads the element from w.scratch, not from inside the list text.
            auto copy = std::copy(text.begin(), text.end(), w.scratch.begin());
            text = {w.scratch.data(), static_cast<std::size_t>(copy - w.scratch.begin())};
            auto read = parseconst(text, v.element);
            if (i == 0) type = read;
            // The first element read fixes the type: the list "1,2.5" indexed by 1 and then 2
            // reads an integer and then a real, and fails.
            if (!numeric(read) || read != type) return v.types[k] = typefail;
            putposition(v.element, s, at(left, n, i), type);
        }
        return v.types[k] = type;
    }

    ValType substring(ExprWork&, int, int, int) override { return typefail; }

    // The call is made at every position on the single values; every position must give the
    // same type.
    ValType callbuiltin(ExprWork&, std::string_view name, std::span<const int> args) override {
        // args[0] names the slot that receives the result. Every listed slot, args[0] included,
        // must have a numeric type before any position is computed.
        std::array<ValType, maxcallargs + 1> argtypes{};
        auto out = static_cast<std::size_t>(args[0] - 1);
        for (std::size_t a = 0; a < args.size(); ++a) {
            argtypes[a] = v.types[static_cast<std::size_t>(args[a] - 1)];
            if (!numeric(argtypes[a])) return v.types[out] = typefail;
        }
        ValType type = typefail;
        for (int i = 0; i < n; ++i) {
            for (std::size_t a = 0; a < args.size(); ++a) {
                const auto slot = args[a];
                // Position i of each argument is copied into its single value, so builtinfn runs
                // unchanged on one position at a time.
                Value& arg = single[static_cast<std::size_t>(slot - 1)];
                arg.type = argtypes[a];
                getposition(s, at(slot, n, i), arg, argtypes[a]);
            }
            builtinfn(name, args, static_cast<int>(args.size()), single);
            const Value& result = single[out];
            if (i == 0) type = result.type;
            // The first position's result type is required of every later position; a call giving
            // an integer at one position and a real at another fails.
            if (!numeric(result.type) || result.type != type) return v.types[out] = typefail;
            putposition(result, s, at(args[0], n, i), type);
        }
        return v.types[out] = type;
    }

private:
    VecExprWork& v;
    int n;
    OperandSlots& single;  // the single values, with their texts
};

template <class T>
bool fits(std::span<T> results, int offset, int n) {
    return static_cast<std::size_t>(offset + n) <= results.size();
}

// Hands the values of slot 1 over in the requested type; 0 when the type cannot be given or the
// result array is too short.
ValType deliver(VecExprWork& v, int n, const VecResults& r, ValType want, int offset) {
    // The expression's value is in slot 1, which occupies the first n elements of the position
    // arrays.
    auto type = v.types[0];
    if (!numeric(type)) return typefail;
    auto to = want <= 0 ? type : want;
    // Only widening is allowed: an integer expression can be delivered as a real or complex value,
    // but asking for an integer from a real fails.
    if (to < type || to > typecplx) return typefail;
    auto first = static_cast<std::size_t>(offset);
    auto count = static_cast<std::size_t>(n);
    switch (to) {
        case typeint:
            if (!fits(r.ints, offset, n)) return typefail;
            std::copy_n(v.positions.ints.begin(), n, r.ints.begin() + offset);
            break;
        case typereal:
            if (!fits(r.reals, offset, n)) return typefail;
            if (type == typeint)
                for (std::size_t i = 0; i < count; ++i)
                    r.reals[first + i] = static_cast<double>(v.positions.ints[i]);
            else
                std::copy_n(v.positions.reals.begin(), n, r.reals.begin() + offset);
            break;
        default:
            if (!fits(r.cplx, offset, n)) return typefail;
            for (std::size_t i = 0; i < count; ++i)
                r.cplx[first + i] = type == typeint    ? Cplx(v.positions.ints[i], 0.0)
                                    : type == typereal ? Cplx(v.positions.reals[i], 0.0)
                                                       : v.positions.cplx[i];
    }
    return to;
}

// The block loop over rows 1 to n. Returns the type of the last call, or want when n < 1.
ValType blocks(EvalContext& ev, std::string_view expr, const VecVars& vars, int n,
               const VecResults& results, ValType want) {
    // Each block's delivered type becomes the next block's request. Since deliver only widens, the
    // first real block makes every later block real or fail.
    auto type = want;
    for (int offset = 0; offset < n; offset += vecblock) {
        type = evalvec(ev, expr, vars, std::min(vecblock, n - offset), results, type, offset);
        // A failing block ends the loop and its failure value is returned; earlier blocks' results
        // stay written.
        if (!numeric(type)) break;
    }
    return type;
}

int status(bool ok) { return ok ? 0 : -1; }

template <class T>
int partition(std::span<T> values, std::span<const std::int32_t> mask) {
    auto n = std::min(values.size(), mask.size());
    auto selected = [&](std::size_t i) { return (mask[i] & 1) != 0; };
    std::size_t m = 0;
    for (std::size_t i = 0; i < n; ++i) m += selected(i);
    // Each unselected entry in front pairs with the next selected one behind the front.
    std::size_t next = m;
    // The pairs depend only on the mask, so a second call with the same mask repeats the same
    // exchanges and undoes them. With the mask 0,1,0,1, m is 2 and values 0 and 3 trade places.
    for (std::size_t i = 0; i < m; ++i) {
        if (selected(i)) continue;
        while (!selected(next)) ++next;
        std::swap(values[i], values[next++]);
    }
    return static_cast<int>(m);
}

// The one-variable form of the in-place and masked mappings.
template <class T>
ValType mapinplace(EvalContext& ev, std::string_view expr, std::string_view name,
                   std::span<T> values, ValType want) {
    // With ld equal to the size, the variable's single column is the values themselves. Results go
    // to the same span, which is read and written in place. Each block copies its rows into the
    // work arrays before deliver writes them back, so one block's values are not mixed with its
    // results.
    const std::string names[] = {std::string(name)};
    VecVars vars;
    VecResults results;
    vars.names = names;
    vars.ld = static_cast<int>(values.size());
    const ValType types[] = {want};
    vars.types = types;
    if constexpr (std::is_same_v<T, std::int32_t>) {
        vars.ints = values;
        results.ints = values;
    } else {
        vars.reals = values;
        results.reals = values;
    }
    return blocks(ev, expr, vars, static_cast<int>(values.size()), results, want);
}

template <class T>
int mapselected(EvalContext& ev, std::string_view expr, std::string_view name, std::span<T> values,
                std::span<const std::int32_t> mask, ValType want) {
    // The second partition runs whether or not the mapping succeeded, so every entry returns to
    // its place. With no entry selected, nothing is evaluated and the status is 0.
    int m = partition(values, mask);
    bool ok = m == 0 ||
              numeric(mapinplace(ev, expr, name, values.first(static_cast<std::size_t>(m)), want));
    partition(values, mask);
    return status(ok);
}

}  // namespace

ValType evalvec(EvalContext& ev, std::string_view expr, const VecVars& vars, int n,
                const VecResults& results, ValType want, int offset) {
    auto text = trimright(expr);
    if (want > typecplx || text.empty() || n < 1 || n > vecblock || offset < 0) return typefail;
    auto& v = ev.vector;
    // The names and types are paired only up to the shorter of the two spans.
    auto nvars = std::min(vars.names.size(), vars.types.size());
    TokenSetup setup{true, vars.names.first(nvars), vars.types.first(nvars)};
    ExprPlan* plan = findplan(ev.vectorplans, text);
    // A plan that is found but does not load for this text and setup is read again. A read that
    // fails returns its failure value: 0 or a negated token position.
    if (!plan || !loadplan(*plan, text, v.expr, setup)) {
        int failed = 0;
        plan = readplan(ev.vectorplans, text, v.expr, setup, failed);
        if (!plan) return failed;
    }
    if (int resolved = resolve(v, vars, n, offset); resolved != 1) return resolved;
    VectorMode mode(v, n);
    if (runplan(*plan, v.expr, mode) == typefail) return typefail;
    return deliver(v, n, results, want, offset);
}

int evalvecint(EvalContext& ev, std::string_view expr, const VecVars& vars, int n,
               std::span<std::int32_t> results) {
    // Only an integer delivery passes; an expression of a wider type fails, because deliver never
    // narrows.
    return status(n < 1 || blocks(ev, expr, vars, n, {results, {}, {}}, typeint) == typeint);
}

ValType evalvecany(EvalContext& ev, std::string_view expr, const VecVars& vars, int n,
                   const VecResults& results, ValType want) {
    return blocks(ev, expr, vars, n, results, want);
}

int evalveccplx(EvalContext& ev, std::string_view expr, const VecVars& vars, int n,
                std::span<std::complex<double>> results) {
    // Requesting complex turns every numeric delivery into complex values, so any numeric type
    // means success.
    return status(n < 1 || numeric(blocks(ev, expr, vars, n, {{}, {}, results}, typecplx)));
}

int mapvecint(EvalContext& ev, std::string_view expr, std::string_view name,
              std::span<std::int32_t> values) {
    return status(values.empty() || mapinplace(ev, expr, name, values, typeint) == typeint);
}

int mapvecreal(EvalContext& ev, std::string_view expr, std::string_view name,
               std::span<double> values) {
    // Complex values fail the status; empty values count as success without evaluation.
    auto type = values.empty() ? typereal : mapinplace(ev, expr, name, values, typereal);
    return status(type == typeint || type == typereal);
}

int mapselint(EvalContext& ev, std::string_view expr, std::string_view name,
              std::span<std::int32_t> values, std::span<const std::int32_t> mask) {
    return mapselected(ev, expr, name, values, mask, typeint);
}

int mapselreal(EvalContext& ev, std::string_view expr, std::string_view name,
               std::span<double> values, std::span<const std::int32_t> mask) {
    return mapselected(ev, expr, name, values, mask, typereal);
}

// Both wrappers share the template partition.
int maskfront(std::span<std::int32_t> values, std::span<const std::int32_t> mask) {
    return partition(values, mask);
}

int maskfront8(std::span<double> values, std::span<const std::int32_t> mask) {
    return partition(values, mask);
}

int listeval(EvalContext& ev, std::string_view expr, const VecVars& vars, int n,
             std::span<double> results) {
    if (n < 1) return 0;
    auto type = blocks(ev, expr, vars, n, {{}, results, {}}, typereal);
    // Complex results fail; n below 1 has already given status 0 without evaluation.
    return status(type == typeint || type == typereal);
}

void listcolumnnames(int ncols, std::vector<std::string>& names) {
    names.clear();
    for (int k = 1; k <= ncols; ++k) {
        names.emplace_back(k == 1 ? "x" : "y");
        // Column 1 is "x", column 2 "y1" and column 3 "y2": the number appended is k-1.
        if (k > 1) names.back().append(std::to_string(k - 1));
    }
}
