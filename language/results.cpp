/*
 * Keeps named results in parallel name and value arrays that grow by doubling, looked up through
 * findname under the name cut to namelen characters and trimmed. The setres forms build a Value
 * and go through setresult, so each shares its rules: a blank name clears all results, and only
 * types from typeint to typetext are stored. The tag of a value is zeroed both when it is stored
 * and when it is read back.
 */
#include "language/results.h"

#include <algorithm>

#include "foundation/messages.h"
#include "foundation/textutil.h"
#include "language/records.h"

Results resultrecord;
const Results& results = resultrecord;

namespace {

// The name as it is stored; the cut comes before every lookup so that a long name finds the entry
// stored under its first namelen characters.
std::string_view storedname(std::string_view name) {
    return trimright(name.substr(0, std::min<std::size_t>(name.size(), namelen)));
}

void resize(Results& r, int capacity) {
    r.names.resize(static_cast<std::size_t>(capacity));
    r.values.resize(static_cast<std::size_t>(capacity));
    r.capacity = capacity;
}

int findresult(std::string_view name) {
    // An empty record has no arrays yet, so the lookup is skipped.
    if (results.capacity == 0) return 0;
    return findname(storedname(name), results.names, results.count);
}

}  // namespace

void setresult(std::string_view name, const Value& value) {
    if (trimright(name).empty()) {
        clearresults();
        return;
    }
    if (value.type < typeint || value.type > typetext) fatalmsg("Illegal type of result value.");
    auto& r = resultrecord;
    int entry = findresult(name);
    if (entry == 0) {
        entry = ++r.count;
        // The first entry allocates exactly one slot; later growth doubles, so capacity 4 with a
        // fifth entry gives 8.
        if (r.capacity == 0)
            resize(r, r.count);
        else if (r.count > r.capacity)
            resize(r, std::max(2 * r.capacity, r.count));
    }
    auto k = static_cast<std::size_t>(entry - 1);
    r.names[k] = storedname(name);
    r.values[k] = value;
    r.values[k].tag = 0;
}

namespace {

template <class F>
void setmade(std::string_view name, F fill) {
    Value made;
    fill(made);
    setresult(name, made);
}

}  // namespace

void setresint(std::string_view name, std::int32_t value) {
    setmade(name, [value](Value& v) {
        v.type = typeint;
        v.intvalue = value;
    });
}

void setresreal(std::string_view name, double value) {
    setmade(name, [value](Value& v) {
        v.type = typereal;
        v.realvalue = value;
    });
}

void setrescplx(std::string_view name, std::complex<double> value) {
    setmade(name, [value](Value& v) {
        v.type = typecplx;
        v.cplxvalue = value;
    });
}

void setrestext(std::string_view name, std::string_view value) {
    setmade(name, [value](Value& v) { settext(v, value); });
}

ValType getresult(std::string_view name, Value& value) {
    int entry = findresult(name);
    // An unknown name returns typefail and leaves value unchanged.
    if (entry == 0) return typefail;
    value = results.values[static_cast<std::size_t>(entry - 1)];
    value.tag = 0;
    return value.type;
}

void clearresults() { resultrecord = Results{}; }
