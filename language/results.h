#pragma once
// Named results: typed values under names, left by a command for the scripts that run after it.

#include <complex>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "language/values.h"

// The table; entry k at index k-1. Names are cut to namelen and kept without trailing blanks;
// an entry's value is held only in the array of its type. The arrays have storage (capacity
// above 0) exactly when a result was stored since the last clear.
struct Results {
    int count = 0;
    int capacity = 0;
    std::vector<std::string> names;
    std::vector<ValType> types;
    std::vector<std::int32_t> ints;
    std::vector<double> reals;
    std::vector<std::complex<double>> cplx;
    std::vector<std::string> texts;  // cut to linelen
};
inline Results results;

// Stores the value of the given type (1 to 4; only the matching argument is read) under the name,
// overwriting an entry of that name in place or appending one. A blank name clears the table.
// Any other type is a fatal error.
void setresult(std::string_view name, std::int32_t intvalue, double realvalue,
               std::complex<double> cplxvalue, std::string_view textvalue, ValType type);
void setresint(std::string_view name, std::int32_t value);
void setresreal(std::string_view name, double value);
void setrescplx(std::string_view name, std::complex<double> value);
void setrestext(std::string_view name, std::string_view value);

// Looks the name up (cut to namelen, trailing blanks ignored) and returns the result's type, 0
// when there is none; the out-argument of that type receives the value (a text padded with
// blanks or cut to the caller's text).
ValType getresult(std::string_view name, std::int32_t& intvalue, double& realvalue,
                  std::complex<double>& cplxvalue, std::span<char> textvalue);

// Empties the table and releases its storage.
void clearresults();
