/*
 * Matches a text against a wildcard pattern one star-free segment at a time. Each segment is
 * fitted into the text after the part already matched, and '?' in a segment accepts any character.
 */
#include "language/wildcards.h"

#include "foundation/textutil.h"

namespace {

bool segmentat(std::string_view text, std::size_t start, std::string_view segment) {
    if (start + segment.size() > text.size()) return false;
    for (std::size_t k = 0; k < segment.size(); ++k)
        if (segment[k] != '?' && segment[k] != text[start + k]) return false;
    return true;
}

}  // namespace

// Each segment between stars is placed at its leftmost possible start, except that the last one
// after a star must end at the end of the text.
bool wildmatch(std::string_view text, std::string_view pattern) {
    text = trimright(text);
    pattern = trimright(pattern);
    if (pattern.empty()) return text.empty();
    std::size_t t = 0, p = 0;
    bool anchored = true;
    while (p < pattern.size()) {
        if (pattern[p] == '*') {
            anchored = false;
            ++p;
            continue;
        }
        auto end = pattern.find('*', p);
        bool last = end == std::string_view::npos;
        auto segment = pattern.substr(p, last ? std::string_view::npos : end - p);
        p += segment.size();
        std::size_t start = t;
        if (!anchored && last) {
            // The last segment after a star is pinned to the end of the text, but it may not start
            // before t, where earlier segments ended. For example, "abcbd" against "a*b?" places
            // "b?" at 3, not at 1.
            if (segment.size() > text.size() || text.size() - segment.size() < t) return false;
            start = text.size() - segment.size();
        } else if (!anchored) {
            // When no place fits, start stops one past the last possible place, and the check
            // below fails.
            while (start + segment.size() <= text.size() && !segmentat(text, start, segment))
                ++start;
        }
        if (!segmentat(text, start, segment)) return false;
        t = start + segment.size();
        anchored = true;
    }
    // The text must be used up, unless a trailing star swallows the rest.
    return t >= text.size() || pattern.back() == '*';
}
