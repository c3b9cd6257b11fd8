/*
 * Implements the blank-padded text helpers: each treats trailing blanks as absent, either by
 * trimming with trimright or, in comparetext, by testing the longer text's tail against blanks.
 * Functions that take a count cut it to the span's size, and those writing into caller storage
 * (squeeze, stripblanks, the buffer joinwords) never grow it.
 */
#include "foundation/textutil.h"

#include <algorithm>
#include <cstring>

namespace {

// Unsigned, so that bytes from 128 up order after the ASCII range.
unsigned char byte(char c) { return static_cast<unsigned char>(c); }

}  // namespace

bool parseint(std::string_view text, std::int32_t& value) {
    std::int64_t magnitude = 0;
    bool negative = false, sign = false, digits = false;
    for (char c : text) {
        if (c == ' ') continue;
        // A sign is accepted once and only before any digit: "- 12" reads -12, while "1-2" fails.
        if ((c == '+' || c == '-') && !sign && !digits) {
            sign = true;
            negative = c == '-';
            continue;
        }
        if (c < '0' || c > '9') return false;
        digits = true;
        magnitude = magnitude * 10 + (c - '0');
        // Checked after every digit, so the 64-bit magnitude cannot overflow; 2147483648 is let
        // through for "-2147483648" and rejected for a positive value below.
        if (magnitude > 2147483648LL) return false;
    }
    if (!digits || (!negative && magnitude > 2147483647LL)) return false;
    value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    return true;
}

int comparetext(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    if (n <= 16) {  // a short text costs less in a loop than in a call
        for (std::size_t i = 0; i < n; ++i)
            if (a[i] != b[i]) return byte(a[i]) < byte(b[i]) ? -1 : 1;
    } else if (const int c = std::memcmp(a.data(), b.data(), n); c != 0) {
        return c < 0 ? -1 : 1;
    }
    // The rest of the longer text against the blanks the shorter one is padded with.
    const bool alonger = a.size() > n;
    for (char c : (alonger ? a : b).substr(n))
        if (byte(c) != ' ') return (byte(c) > ' ') == alonger ? 1 : -1;
    return 0;
}

bool sametext(std::string_view a, std::string_view b) { return trimright(a) == trimright(b); }

int findname(std::string_view name, std::span<const std::string> list, int count) {
    const int n = static_cast<int>(std::min<long long>(count, static_cast<long long>(list.size())));
    auto key = trimright(name);
    // Searching from the end returns the last of duplicate entries.
    for (int i = n; i >= 1; --i)
        if (trimright(list[i - 1]) == key) return i;
    return 0;
}

void squeeze(std::span<char> text, int mode, std::span<bool> marks) {
    std::size_t kept = 0;
    char before = ' ';  // the previous character of the text as it was; a blank at position 1
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // before holds the original previous character, not the last kept one; starting it at a
        // blank drops leading blanks in any nonzero mode, so "  a  b" becomes "a b" followed by
        // three blanks.
        const bool drop = c == ' ' && (mode == 0 || before == ' ');
        before = c;
        if (drop) continue;
        // kept never exceeds i, so the flags move left in place exactly like the characters.
        if (!marks.empty()) marks[kept] = marks[i];
        text[kept++] = c;
    }
    std::fill(text.begin() + static_cast<std::ptrdiff_t>(kept), text.end(), ' ');
    if (!marks.empty())
        std::fill(marks.begin() + static_cast<std::ptrdiff_t>(kept), marks.end(), false);
}

int splitwords(std::string_view text, std::vector<std::string>& words, int maximum,
               std::size_t wordlen) {
    words.clear();
    text = trimright(text);
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isseparator(text[i])) ++i;
        if (i == text.size()) break;
        std::size_t end = i;
        while (end < text.size() && !isseparator(text[end])) ++end;
        words.emplace_back(text.substr(i, std::min(end - i, wordlen)));
        // The limit is tested after the word is stored and only when text remains, so a maximum
        // below 1 still yields the first word; "a b c" with maximum 2 gives "a" and "b".
        if (end < text.size() && static_cast<int>(words.size()) >= maximum) break;
        i = end;
    }
    return static_cast<int>(words.size());
}

std::string_view stripblanks(std::string_view text, std::span<char> buf) {
    std::size_t n = 0;
    for (char c : text) {
        if (c == ' ') continue;
        if (n == buf.size()) break;
        buf[n++] = c;
    }
    return {buf.data(), n};
}

std::string nthfield(int k, std::string_view text, std::string_view delimiter) {
    text = trimright(text);
    if (k < 1 || text.empty()) return {};
    bool quoted = false;
    int field = 1;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A quote toggles the state before the delimiter test, so delimiters inside quotes are
        // skipped: field 2 of "a,'b,c',d" with "," is "'b,c'".
        if (c == '\'') quoted = !quoted;
        if (quoted || !sametext(std::string_view(&c, 1), delimiter)) continue;
        if (field == k) return std::string(text.substr(start, i - start));
        ++field;
        start = i + 1;
    }
    // The last field has no delimiter after it and runs to the trimmed end.
    return field == k ? std::string(text.substr(start)) : std::string();
}

void blankctrl(std::string& text) {
    for (char& c : text)
        if (byte(c) < 32) c = ' ';
}

int stemlen(std::string_view name, std::string_view extsep, std::string_view dirsep) {
    name = trimright(name);
    const auto n = static_cast<int>(name.size());
    // Position (from 1) of the last occurrence of a separator, n + 1 for a blank one.
    auto lastof = [&](std::string_view sep) {
        sep = trimright(sep);
        if (sep.empty()) return n + 1;
        auto pos = name.rfind(sep);
        return pos == std::string_view::npos ? 0 : static_cast<int>(pos) + 1;
    };
    const int e = lastof(extsep);
    const int s = lastof(dirsep);
    // For "a/b.c" e is 4 and s is 2, giving 3 ("a/b"); for "a.b/c" the dot lies before the slash
    // and the whole length 5 is returned.
    return e > s ? e - 1 : n;
}

void lowercase(std::string& text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

void uppercase(std::string& text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

bool isinttext(std::string_view text) {
    text = skipseparators(trimright(text));
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    // An empty text, or one holding only a sign, is not an integer.
    if (i == text.size()) return false;
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(i), text.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

std::string joinwords(std::span<const std::string> words, int count, std::size_t len) {
    std::string out;
    joinwords(words, count, len, out);
    return out;
}

namespace {

template <class T>
void jointextsof(std::span<const T> words, int count, std::size_t len, std::string& out,
                 std::string_view (*textof)(const T&)) {
    out.clear();
    const int n =
        static_cast<int>(std::min<long long>(count, static_cast<long long>(words.size())));
    // Joining stops once len characters are reached and the overshoot is cut: "ab" and "cd" with
    // len 4 give "ab c".
    for (int i = 0; i < n && out.size() < len; ++i) {
        if (i > 0) out += ' ';
        out += trimright(textof(words[static_cast<std::size_t>(i)]));
    }
    if (out.size() > len) out.resize(len);
}

}  // namespace

void joinwords(std::span<const std::string> words, int count, std::size_t len, std::string& out) {
    jointextsof<std::string>(words, count, len, out,
                             [](const std::string& w) { return std::string_view(w); });
}

void joinwords(std::span<const Word> words, int count, std::size_t len, std::string& out) {
    jointextsof<Word>(words, count, len, out,
                      [](const Word& w) { return std::string_view(w.text); });
}

std::string_view joinwords(std::span<const Word> words, int count, std::span<char> buf) {
    std::size_t len = 0;
    const auto put = [&](std::string_view part) {
        // Each part is cut to the room left in buf, so the last word may be partial.
        const auto n = std::min(part.size(), buf.size() - len);
        std::copy_n(part.begin(), n, buf.begin() + static_cast<std::ptrdiff_t>(len));
        len += n;
    };
    const int n =
        static_cast<int>(std::min<long long>(count, static_cast<long long>(words.size())));
    for (int i = 0; i < n && len < buf.size(); ++i) {
        if (i > 0) put(" ");
        put(trimright(words[static_cast<std::size_t>(i)].text));
    }
    return {buf.data(), len};
}
