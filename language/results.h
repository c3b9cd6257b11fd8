#pragma once
// Named results: typed values under names, left by a command for the scripts that run after it.

#include <complex>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "language/values.h"

// The table; entry k at index k-1. Names are cut to namelen and kept without trailing blanks.
// The arrays have storage (capacity above 0) exactly when a result was stored since the last
// clear.
struct Results {
    int count = 0;
    int capacity = 0;
    std::vector<std::string> names;
    std::vector<Value> values;  // a text cut to linelen
};
extern const Results& results;  // read only: the language writes resultrecord (records.h)

// Stores the value (of type 1 to 4) under the name, overwriting an entry of that name in place or
// appending one. A blank name clears the table. Any other type is a fatal error.
void setresult(std::string_view name, const Value& value);
void setresint(std::string_view name, std::int32_t value);
void setresreal(std::string_view name, double value);
void setrescplx(std::string_view name, std::complex<double> value);
void setrestext(std::string_view name, std::string_view value);

// Looks the name up (cut to namelen, trailing blanks ignored) and returns the result's type, 0
// when there is none; the value of a result found is copied into value (whole, its tag 0).
ValType getresult(std::string_view name, Value& value);

// Empties the table and releases its storage.
void clearresults();
