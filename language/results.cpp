#include "language/results.h"

#include <algorithm>

#include "foundation/messages.h"
#include "foundation/textutil.h"

namespace {

// The name as it is stored; the cut comes before every lookup so that a long name finds the entry
// stored under its first namelen characters.
std::string_view storedname(std::string_view name) {
    return trimright(name.substr(0, std::min<std::size_t>(name.size(), namelen)));
}

void resize(Results& r, int capacity) {
    auto n = static_cast<std::size_t>(capacity);
    r.names.resize(n);
    r.types.resize(n);
    r.ints.resize(n);
    r.reals.resize(n);
    r.cplx.resize(n);
    r.texts.resize(n);
    r.capacity = capacity;
}

int findresult(std::string_view name) {
    if (results.capacity == 0) return 0;
    return findname(storedname(name), results.names, results.count);
}

}  // namespace

void setresult(std::string_view name, std::int32_t intvalue, double realvalue,
               std::complex<double> cplxvalue, std::string_view textvalue, ValType type) {
    if (trimright(name).empty()) {
        clearresults();
        return;
    }
    if (type < typeint || type > typetext) fatalmsg("Illegal type of result value.");
    auto& r = results;
    int entry = findresult(name);
    if (entry == 0) {
        entry = ++r.count;
        if (r.capacity == 0)
            resize(r, r.count);
        else if (r.count > r.capacity)
            resize(r, std::max(2 * r.capacity, r.count));
    }
    auto k = static_cast<std::size_t>(entry - 1);
    r.names[k] = storedname(name);
    switch (type) {
        case typeint:
            r.ints[k] = intvalue;
            break;
        case typereal:
            r.reals[k] = realvalue;
            break;
        case typecplx:
            r.cplx[k] = cplxvalue;
            break;
        default:
            r.texts[k] = textvalue.substr(0, std::min<std::size_t>(textvalue.size(), linelen));
    }
    r.types[k] = type;
}

void setresint(std::string_view name, std::int32_t value) {
    setresult(name, value, 0.0, {}, {}, typeint);
}

void setresreal(std::string_view name, double value) {
    setresult(name, 0, value, {}, {}, typereal);
}

void setrescplx(std::string_view name, std::complex<double> value) {
    setresult(name, 0, 0.0, value, {}, typecplx);
}

void setrestext(std::string_view name, std::string_view value) {
    setresult(name, 0, 0.0, {}, value, typetext);
}

ValType getresult(std::string_view name, std::int32_t& intvalue, double& realvalue,
                  std::complex<double>& cplxvalue, std::span<char> textvalue) {
    int entry = findresult(name);
    if (entry == 0) return typefail;
    auto k = static_cast<std::size_t>(entry - 1);
    switch (results.types[k]) {
        case typeint:
            intvalue = results.ints[k];
            break;
        case typereal:
            realvalue = results.reals[k];
            break;
        case typecplx:
            cplxvalue = results.cplx[k];
            break;
        default: {
            const auto& text = results.texts[k];
            auto len = std::min(text.size(), textvalue.size());
            std::copy_n(text.begin(), len, textvalue.begin());
            std::fill(textvalue.begin() + static_cast<std::ptrdiff_t>(len), textvalue.end(), ' ');
        }
    }
    return results.types[k];
}

void clearresults() { results = Results{}; }
