/*
 * Turns integers, reals, texts and arrays of them into the text a variable stores, and hands it to
 * setvar under the rule setanylevel. The array setters build their list through join, which picks
 * an appenditem overload by element type, separates items with single commas and cuts the result
 * to a length.
 */
#include "language/varsetters.h"

#include "foundation/numtext.h"
#include "foundation/textutil.h"
#include "language/records.h"
#include "language/specialvars.h"
#include "language/variables.h"

namespace {

void appenditem(std::string& out, std::int32_t value) {
    NumText buf;
    out += fmtint(value, buf);
}

void appenditem(std::string& out, double value) {
    NumText buf;
    // Reals follow the digits setting as it stands at each call.
    out += fmtreal(value, settingsrecord.digits, buf);
}

void appenditem(std::string& out, const std::string& text) { out += trimright(text); }

template <class T>
std::string join(std::span<const T> values, std::size_t len) {
    std::string out;
    // Stops once the list is longer than len, so a long array is not formatted past the cut; with
    // len 5 and values 123, 456 the list reaches "123,456" and is cut to "123,4".
    for (std::size_t i = 0; i < values.size() && out.size() <= len; ++i) {
        if (i > 0) out += ',';
        appenditem(out, values[i]);
    }
    if (out.size() > len) out.resize(len);
    return out;
}

}  // namespace

void setvarint(EvalContext& ev, std::string_view name, std::int32_t value) {
    NumText buf;
    setvar(ev, name, fmtint(value, buf), setanylevel);
}

void setvarreal(EvalContext& ev, std::string_view name, double value) {
    NumText buf;
    setvar(ev, name, fmtreal(value, settingsrecord.digits, buf), setanylevel);
}

void setvartext(EvalContext& ev, std::string_view name, std::string_view text) {
    setvar(ev, name, trimright(text), setanylevel);
}

void setvarints(EvalContext& ev, std::string_view name, std::span<const std::int32_t> values) {
    setvar(ev, name, joinints(values), setanylevel);
}

void setvarreals(EvalContext& ev, std::string_view name, std::span<const double> values) {
    setvar(ev, name, joinreals(values), setanylevel);
}

void setvartexts(EvalContext& ev, std::string_view name, std::span<const std::string> texts) {
    setvar(ev, name, jointexts(texts), setanylevel);
}

std::string joinints(std::span<const std::int32_t> values, std::size_t len) {
    return join(values, len);
}

std::string joinreals(std::span<const double> values, std::size_t len) { return join(values, len); }

std::string jointexts(std::span<const std::string> texts, std::size_t len) {
    return join(texts, len);
}
