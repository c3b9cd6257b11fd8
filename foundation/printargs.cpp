/*
 * Keeps the print-argument stack and formats messages from it. Each push takes slots through
 * nextslot, stores its value in printargs and returns a placeholder: "%", the slot letter, an
 * optional width and precision, and a conversion letter. fmtmsg runs scan over the message text.
 * Literal characters go straight to an Output, and each placeholder goes to convert, which reads
 * the slot's value and writes its text back into the text slot. popargs uses the same scan only to
 * find the lowest slot named, then drops the count just below it.
 */
#include "foundation/printargs.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "foundation/numtext.h"
#include "foundation/records.h"
#include "foundation/textutil.h"

namespace {

// The conversion letters that end a placeholder; 'r' is the fmtreal form, where the width field
// gives the significant digits.
constexpr std::string_view conversions = "drefgs";
constexpr std::size_t fieldlimit = 10;  // characters of a width and precision field that count
constexpr std::size_t numberlimit = 5;  // characters read as one number

// Raises the count by n and returns the first new slot; ends the program beyond the last slot.
int nextslot(int n) {
    // New slots have owntext cleared, so a slot reused after popargs loses a stale ownership mark.
    // Slots are 1-based: with count 3, nextslot(2) makes the count 5 and returns 4.
    if (printargs.count + n > maxprintargs) fatalmsg("Too many print arguments.");
    for (int k = printargs.count; k < printargs.count + n; ++k)
        printargs.owntext[static_cast<std::size_t>(k)] = false;
    printargs.count += n;
    return printargs.count - n + 1;
}

void storetext(int slot, std::string_view text) {
    // Slot k lives at index k-1; the text is cut to linelen and assigned into storage reserved by
    // PrintArgs.
    printargs.texts[slot - 1].assign(text.substr(0, linelen));
}

// "%" and the slot letter: the character 64 + slot.
std::string head(int slot) { return std::string{'%', char(64 + slot)}; }

// value right-justified in width characters, asterisks when it does not fit.
void appendfield(std::string& out, int value, int width) {
    // For example, value 12 in width 3 gives " 12", -5 gives " -5", and 1000 gives "***".
    char digits[16];
    auto res = std::to_chars(digits, digits + sizeof digits, value);
    auto n = static_cast<int>(res.ptr - digits);
    if (n > width) {
        out.append(static_cast<std::size_t>(width), '*');
        return;
    }
    out.append(static_cast<std::size_t>(width - n), ' ');
    out.append(digits, static_cast<std::size_t>(n));
}

// The placeholder of a real with width and decimals, for the conversion letter given.
std::string pushrealfield(double value, int width, int decimals, char conversion) {
    int k = nextslot(1);
    printargs.reals[k - 1] = value;
    std::string ph = head(k);
    // Width takes three characters and decimals two, so pushfix(x, 10, 2) in slot 1 gives "%A 10.
    // 2f".
    appendfield(ph, width, 3);
    ph += '.';
    appendfield(ph, decimals, 2);
    return ph + conversion;
}

// Tab is not a control character here, but 127 is.
bool iscontrol(char c) { return (static_cast<unsigned char>(c) < ' ' && c != '\t') || c == 127; }

// A text argument with its control characters written visibly: four characters each at most.
std::array<char, 4 * linelen> shown;

// With no control character the value itself is returned and nothing is copied. Otherwise the
// result lives in the static shown buffer until the next call. Escape (27) becomes "\033": 27>>6
// is 0, (27>>3)&7 is 3 and 27&7 is 3.
std::string_view visiblecontrols(std::string_view value) {
    if (std::none_of(value.begin(), value.end(), iscontrol)) return value;
    std::size_t n = 0;
    for (char c : value) {
        if (!iscontrol(c)) {
            shown[n++] = c;
            continue;
        }
        const auto code = static_cast<unsigned char>(c);
        shown[n++] = '\\';
        shown[n++] = static_cast<char>('0' + (code >> 6));
        shown[n++] = static_cast<char>('0' + ((code >> 3) & 7));
        shown[n++] = static_cast<char>('0' + (code & 7));
    }
    return {shown.data(), n};
}

// The formatted text, and which of its characters are the message's own while owning is set.
struct Output {
    MsgText& text;
    MsgOwn* own = nullptr;
    bool owning = true;
    std::size_t pos = 0;
    void put(char c) {
        // Characters beyond the last position are dropped, so a long message is cut at linelen
        // without notice.
        if (pos == text.size()) return;
        if (own) (*own)[pos] = owning;
        text[pos++] = c;
    }
    void put(std::string_view s) {
        for (char c : s) put(c);
    }
    void blanks(std::size_t n) {
        for (std::size_t i = 0; i < n && pos < text.size(); ++i) put(' ');
    }
};

// Goes through the text up to its last non-blank character: literal(c) for every character
// outside the placeholders ("%%" gives one "%"), placeholder(body, conversion, slot) for every
// placeholder, body being what stands between the slot letter (or the "%") and the conversion
// letter. A placeholder without a slot letter takes the slot after the previous one.
template <class Literal, class Placeholder>
void scan(std::string_view text, Literal literal, Placeholder placeholder) {
    // Trailing blanks are not scanned, so they produce no output.
    text = trimright(text);
    int slot = 0;
    std::size_t start = 0;
    bool inside = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (!inside) {
            if (c == '%') {
                inside = true;
                start = i + 1;
            } else {
                literal(c);
            }
            continue;
        }
        // "%%" gives a literal "%". Characters inside a placeholder that are not conversion
        // letters are collected into the body and never written as literals. A "%" left open at
        // the end writes nothing.
        if (c == '%') {
            literal('%');
            inside = false;
        } else if (conversions.find(c) != std::string_view::npos) {
            auto body = text.substr(start, i - start);
            // An uppercase first letter names the slot: "%Cd" is slot 3, and a following "%d"
            // takes slot 4.
            if (!body.empty() && body[0] >= 'A' && body[0] <= 'Z') {
                slot = body[0] - 'A' + 1;
                body.remove_prefix(1);
            } else {
                ++slot;
            }
            placeholder(body, c, slot);
            inside = false;
        }
    }
}

// Converts one placeholder of the given slot into the output.
void convert(std::string_view body, char conversion, int slot, PrintArgs& args, Output& out,
             ArgControls controls) {
    // Only the first 10 characters of the body count; the width comes before the point, the
    // precision after it, each read from at most 5 characters.
    auto field = body.substr(0, fieldlimit);
    int width = 0, precision = 0;
    auto point = field.find('.');
    if (point != std::string_view::npos) {
        if (!parseintfield(field.substr(point + 1, numberlimit), precision)) return;
        field = field.substr(0, point);
    }
    if (!parseintfield(field.substr(0, numberlimit), width)) return;
    // Slot letters reach only 26, but counting on from an earlier slot can pass 29; such
    // placeholders write nothing.
    if (slot < 1 || slot > maxprintargs) return;
    bool realform = conversion == 'e' || conversion == 'f' || conversion == 'g';
    if (realform && (precision < 0 || precision > 9)) return;
    width = std::clamp(width, -linelen, linelen);

    int k = slot - 1;
    NumText buf;
    std::string_view value;
    switch (conversion) {
        case 'd':
            value = fmtint(args.ints[k], buf);
            break;
        case 'e':
            value = scitext(args.reals[k], precision, buf);
            break;
        case 'f':
            value = fixedtext(args.reals[k], precision, buf);
            break;
        case 'g':
            value = generaltext(args.reals[k], precision, buf);
            break;
        case 'r':
            // For 'r' the width is the digit count, so it is cleared afterwards and the text gets
            // no padding.
            value = fmtreal(args.reals[k], width, buf);
            width = 0;
            break;
        default:
            break;
    }
    // Every conversion except 's' stores its text in the slot; 's' shows what is already stored
    // there. Both are then trimmed on the right.
    if (conversion != 's') args.texts[k].assign(value);
    value = trimright(args.texts[k]);
    if (controls == ArgControls::visible) value = visiblecontrols(value);

    auto m = value.size();
    auto w = static_cast<std::size_t>(std::abs(width));
    // Only an 's' text pushed by pushowntext counts as the message's own; numbers never do.
    out.owning = conversion == 's' && args.owntext[static_cast<std::size_t>(k)];
    // A 'd' value wider than its field is written whole. Any other value is cut to |width|,
    // right-justified for a positive width and left-justified for a negative one: "ab" in width -5
    // gives "ab   ".
    if (width == 0 || (m > w && conversion == 'd')) {
        out.put(value);
    } else {
        value = value.substr(0, w);
        if (width > 0) out.blanks(w - value.size());
        out.put(value);
        if (width < 0) out.blanks(w - value.size());
    }
    // Literal characters after the placeholder belong to the message again.
    out.owning = true;
}

}  // namespace

std::string pushstr(std::string_view text) {
    int k = nextslot(1);
    storetext(k, text);
    return head(k) + 's';
}

std::string pushqstr(std::string_view text) { return '"' + pushstr(text) + '"'; }

std::string pushowntext(std::string_view text) {
    std::string ph = pushstr(text);
    // count-1 is the index of the slot pushstr just took.
    printargs.owntext[static_cast<std::size_t>(printargs.count - 1)] = true;
    return ph;
}

std::string pushstrw(std::string_view text, int width) {
    int k = nextslot(1);
    storetext(k, text);
    std::string ph = head(k);
    appendfield(ph, width, 4);
    return ph + 's';
}

std::string pushint(std::int32_t value) {
    int k = nextslot(1);
    printargs.ints[k - 1] = value;
    return head(k) + 'd';
}

std::string pushintw(std::int32_t value, int width) {
    int k = nextslot(1);
    printargs.ints[k - 1] = value;
    std::string ph = head(k);
    appendfield(ph, width, 3);
    return ph + 'd';
}

std::string pushreal(double value, int digits) {
    int k = nextslot(1);
    printargs.reals[k - 1] = value;
    std::string ph = head(k);
    appendfield(ph, digits, 3);
    return ph + 'r';
}

std::string pushfix(double value, int width, int decimals) {
    return pushrealfield(value, width, decimals, 'f');
}

std::string pushexp(double value, int width, int decimals) {
    return pushrealfield(value, width, decimals, 'e');
}

std::string pushcount(std::int32_t count, std::string_view noun) {
    int k = nextslot(2);
    printargs.ints[k - 1] = count;
    std::string word(noun.substr(0, linelen));
    if (count != 1) {
        word = std::string(trimright(word)) + 's';
        // Everything from the match to the end is replaced: "entry" becomes "entrys", then
        // "entries", and "child" becomes "children". In slots 1 and 2 the placeholder is "%Ad
        // %Bs".
        if (auto at = word.find("entrys"); at != std::string::npos)
            word.replace(at, std::string::npos, "entries");
        if (auto at = word.find("childs"); at != std::string::npos)
            word.replace(at, std::string::npos, "children");
    }
    storetext(k + 1, word);
    return head(k) + "d " + head(k + 1) + 's';
}

std::size_t fmtmsg(std::string_view text, PrintArgs& args, MsgText& out, ArgControls controls,
                   MsgOwn* own) {
    Output o{out, own};
    scan(
        text, [&](char c) { o.put(c); },
        [&](std::string_view body, char conversion, int slot) {
            convert(body, conversion, slot, args, o, controls);
        });
    // The rest of out is blanked and marked as not the message's own.
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(o.pos), out.end(), ' ');
    if (own) std::fill(own->begin() + static_cast<std::ptrdiff_t>(o.pos), own->end(), false);
    return o.pos;
}

std::string fmtmsg(std::string_view text) {
    MsgText out;
    auto n = fmtmsg(text, printargs, out);
    return std::string(trimright(std::string_view(out.data(), n)));
}

void popargs(std::string_view text) {
    // lowest starts above every slot, so a text that names no slot, or only slots above the count,
    // leaves the count alone. With count 5 and a text naming slots 4 and 5, the count becomes 3.
    int lowest = maxprintargs + 1;
    scan(
        text, [](char) {},
        [&](std::string_view, char, int slot) { lowest = std::min(lowest, slot); });
    if (lowest <= printargs.count) printargs.count = lowest - 1;
}
