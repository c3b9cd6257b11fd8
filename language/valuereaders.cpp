/*
 * Reads typed values out of a comma-separated value text and rewrites the text in its canonical
 * form. foreachitem splits the text into items and the two readitem overloads turn one number item
 * into a value. readone and readlist collect into a copy first and commit the values and rewrite
 * the text only when every item read; otherwise fail raises the error flag and they return with
 * the values and the text unchanged. readtext and readtexts take items as they stand, cut to
 * linelen.
 */
#include "language/valuereaders.h"

#include <algorithm>
#include <vector>

#include "foundation/messages.h"
#include "foundation/textutil.h"
#include "language/constants.h"
#include "language/varsetters.h"
#include "language/varstore.h"

namespace {

// Calls f with each item of the text in order until it returns false. The last character of the
// text never separates: a comma or quote standing last belongs to the last item. Returns false
// when f did.
template <class F>
bool foreachitem(std::string_view text, F f) {
    text = trimright(text);
    if (text.empty()) return true;
    // Splitting only the text without its last character keeps that character from ever ending an
    // item: once itemend reaches the end of head, the rest of the whole text, last character
    // included, is passed as the last item.
    const auto head = text.substr(0, text.size() - 1);
    for (std::size_t from = 0;;) {
        const std::size_t end = itemend(head, from);
        if (end >= head.size()) return f(text.substr(from));
        if (!f(text.substr(from, end - from))) return false;
        from = end + 1;
    }
}

bool readitem(std::string_view item, std::int32_t& value) {
    if (trimright(item).empty()) {
        value = 0;
        return true;
    }
    return parseint(item, value);
}

bool readitem(std::string_view item, double& value) {
    if (trimright(item).empty()) {
        value = 0.0;
        return true;
    }
    return parsereal(item, value);
}

void fail() { seterrflag(); }

std::string joinitems(std::span<const std::int32_t> values) { return joinints(values); }
std::string joinitems(std::span<const double> values) { return joinreals(values); }

template <class T>
void readone(std::string& text, T& value) {
    // read starts as the old value, so a blank text, which yields no items, keeps it and the text
    // is still rewritten from it.
    T read = value;
    int items = 0;
    // The lambda returns false on a second item as well as on an unreadable first one, so both
    // become a failure.
    if (!foreachitem(text,
                     [&](std::string_view item) { return ++items == 1 && readitem(item, read); }))
        return fail();
    value = read;
    text = joinitems(std::span<const T>(&value, 1));
}

template <class T>
void readlist(std::string& text, std::span<T> values, int& n) {
    n = std::clamp(n, 0, static_cast<int>(values.size()));
    // With n 0 the limit is the whole array. For example, a five-value array, n 0 and "1,2,3" give
    // three values and n 3, while n 2 and the same text fail when the third item meets the limit.
    const auto limit = static_cast<std::size_t>(n > 0 ? n : static_cast<int>(values.size()));
    std::vector<T> work;
    const bool read = foreachitem(text, [&](std::string_view item) {
        T v{};
        if (work.size() == limit || !readitem(item, v)) return false;
        work.push_back(v);
        return true;
    });
    if (!read) return fail();
    // Only the c values read are overwritten; values after them keep theirs.
    std::copy(work.begin(), work.end(), values.begin());
    if (n == 0) n = static_cast<int>(work.size());
    text = joinitems(std::span<const T>(values.data(), static_cast<std::size_t>(n)));
}

}  // namespace

void readint(std::string& text, std::int32_t& value) { readone(text, value); }

void readreal(std::string& text, double& value) { readone(text, value); }

void readints(std::string& text, std::span<std::int32_t> values, int& n) {
    readlist(text, values, n);
}

void readreals(std::string& text, std::span<double> values, int& n) { readlist(text, values, n); }

void readtext(std::string& text, std::string& value) {
    int items = 0;
    std::string_view found;
    // found ends up holding the last item seen, which is the only one when items stays 1; a blank
    // text leaves value unchanged and the text is rebuilt from it.
    foreachitem(text, [&](std::string_view item) {
        found = item;
        return ++items == 1;
    });
    if (items > 1) return fail();
    if (items == 1) value.assign(found.substr(0, linelen));
    text.assign(trimright(value).substr(0, linelen));
}

void readtexts(std::string& text, std::span<std::string> values, int n) {
    n = std::clamp(n, 0, static_cast<int>(values.size()));
    int items = 0;
    // A counting pass runs first so that nothing is assigned when there are too many items; the
    // lambda stops at item n+1, so with n 0 any item fails.
    foreachitem(text, [&](std::string_view) { return ++items <= n; });
    if (items > n) return fail();
    int k = 0;
    // Items fewer than n leave the later values as they were, yet the text is rewritten from all n
    // values.
    foreachitem(text, [&](std::string_view item) {
        values[static_cast<std::size_t>(k++)].assign(item.substr(0, linelen));
        return true;
    });
    text = jointexts(std::span<const std::string>(values.data(), static_cast<std::size_t>(n)));
}
