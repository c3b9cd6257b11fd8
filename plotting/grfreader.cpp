#include "plotting/grfreader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <istream>

#include "foundation/execstate.h"
#include "foundation/messages.h"
#include "foundation/printargs.h"
#include "foundation/safenames.h"
#include "foundation/textutil.h"
#include "foundation/units.h"
#include "plotting/autoscale.h"
#include "plotting/plotcmd.h"
#include "plotting/plotstate.h"
#include "plotting/psfile.h"

namespace {

constexpr std::string_view rowstarts = "0123456789.+-";  // first characters of a data row

// One line of the plot file after escapes, quotes and the comment: its characters, a flag per
// character for those from inside double quotes, and the words as ranges of the characters.
struct GrfLine {
    std::array<char, linelen> text{};
    std::array<bool, linelen> quoted{};
    int len = 0;
    std::array<int, maxpars + 1> wordstart{};
    std::array<int, maxpars + 1> wordend{};
    int nwords = 0;

    std::string_view word(int k) const {
        const auto i = static_cast<std::size_t>(k);
        return {text.data() + wordstart[i], static_cast<std::size_t>(wordend[i] - wordstart[i])};
    }
};
GrfLine grfline;
std::vector<Word> commandwords;  // the words of the command line handed to plotcmd

// Steps of the line format: escapes and quotes, the comment, the words.
void scanline(std::string_view raw, GrfLine& g) {
    raw = trimright(raw);
    g.len = 0;
    g.nwords = 0;
    // A line without escapes and quotes, as every data row is, is taken as it stands: copied and
    // checked for them in one pass.
    const std::size_t n = std::min(raw.size(), static_cast<std::size_t>(linelen));
    bool plain = raw.size() <= n;
    for (std::size_t i = 0; i < n && plain; ++i) {
        const char c = raw[i];
        g.text[i] = c;
        plain = c != '\\' && c != '"';
    }
    if (plain) {
        std::fill_n(g.quoted.begin(), n, false);
        g.len = static_cast<int>(n);
        if (const void* hash = std::memchr(g.text.data(), '#', n))
            g.len = static_cast<int>(static_cast<const char*>(hash) - g.text.data());
        const auto blank = [&g](int at) {
            return static_cast<unsigned char>(g.text[static_cast<std::size_t>(at)]) <= ' ';
        };
        for (int i = 0; i < g.len && g.nwords < maxpars;) {
            while (i < g.len && blank(i)) ++i;
            if (i == g.len) break;
            const auto w = static_cast<std::size_t>(g.nwords++);
            g.wordstart[w] = i;
            while (i < g.len && !blank(i)) ++i;
            g.wordend[w] = i;
        }
        return;
    }
    bool inquotes = false, escaped = false;
    for (char c : raw) {
        if (!escaped && c == '\\') {
            escaped = true;
            continue;
        }
        if (!escaped && c == '"') {
            inquotes = !inquotes;
            continue;
        }
        escaped = false;
        if (g.len == linelen) break;
        const auto i = static_cast<std::size_t>(g.len++);
        g.text[i] = c;
        g.quoted[i] = inquotes;
    }
    for (int i = 0; i < g.len; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (g.text[k] == '#' && !g.quoted[k]) {
            g.len = i;
            break;
        }
    }
    int i = 0;
    auto inword = [&g](int at) {
        const auto k = static_cast<std::size_t>(at);
        return g.quoted[k] || static_cast<unsigned char>(g.text[k]) > ' ';
    };
    while (i < g.len && g.nwords < maxpars) {
        while (i < g.len && !inword(i)) ++i;
        if (i == g.len) break;
        const auto w = static_cast<std::size_t>(g.nwords++);
        g.wordstart[w] = i;
        while (i < g.len && inword(i)) ++i;
        g.wordend[w] = i;
    }
}

// A word that spells an infinite value or no number the way a formatted write does (INF, -Inf,
// NAN, +nan, Infinity): a line beginning with one is a data row that cannot be read.
bool nonfinitespelling(std::string_view word) {
    if (!word.empty() && (word[0] == '+' || word[0] == '-')) word.remove_prefix(1);
    auto spells = [word](std::string_view lower) {
        return word.size() == lower.size() &&
               std::equal(word.begin(), word.end(), lower.begin(),
                          [](char a, char b) { return (a | 0x20) == b; });
    };
    return spells("inf") || spells("infinity") || spells("nan");
}

bool isdatarow(const GrfLine& g) {
    return rowstarts.find(g.text[static_cast<std::size_t>(g.wordstart[0])]) !=
               std::string_view::npos ||
           nonfinitespelling(g.word(0));
}

// What one grfreader call keeps from line to line.
struct ReadState {
    std::string name;  // the plot file's name, for the messages
    int lineno = 0;
    bool block = false;        // data rows read and no command line since
    int blockcols = 0;         // words of every row of the block
    bool firstcommand = true;  // no command line handled yet
    bool ownoutput = false;    // the reader opened the output
    long long filesize = 0;    // bytes of the plot file, 0 when unknown
};

constexpr long long maxreserve = 1 << 23;  // values a block of rows is given room for ahead

// A new block of rows gets room ahead for as many rows as the rest of the file has lines as long
// as its first row (at most maxreserve values), so that a large block is not copied each time its
// rows double. The room is not filled: what no row takes costs no memory.
void reserverows(const ReadState& st, const GrfLine& g, int cols) {
    std::istream* in = unitinput(grfinput);
    const long long at = in ? static_cast<long long>(in->tellg()) : -1;
    if (at < 0 || at >= st.filesize) return;
    const long long rows = (st.filesize - at) / (g.len + 1) + 1;
    const int wanted = static_cast<int>(std::min(rows, maxreserve / cols));
    if (wanted <= listdata.table.ext[0]) return;
    listdata.table = Array2<double>{};  // the rows of the block before are not kept
    resizedbl2(listdata.table, wanted, cols, 0, 0);
}

// The list table made exactly rows by columns in place: the columns are moved together and the
// storage kept, so that no second copy of a large block is ever made.
void shapetable(int rows, int cols) {
    Array2<double>& t = listdata.table;
    const int ld = t.ext[0];
    if (ld != rows) {
        for (int c = 1; c < std::min(cols, t.ext[1]); ++c) {
            auto from = t.elems.begin() + static_cast<std::ptrdiff_t>(c) * ld;
            std::copy(from, from + rows, t.elems.begin() + static_cast<std::ptrdiff_t>(c) * rows);
        }
    }
    t.elems.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols));
    t.ext = {rows, cols};
    t.allocated = true;
}

void endblock(ReadState& st) {
    st.block = false;
    shapetable(listdata.rows, std::max(st.blockcols, 2));
    listdata.ycols = std::max(st.blockcols - 1, 1);
    if (listdata.rows < 1) return;
    if (plotstyle.autoscalex) scalelist(0, 1, coordrecord.plotx0, coordrecord.plotx1, false);
    if (plotstyle.autoscaley)
        scalelist(1, listdata.ycols, coordrecord.ploty0, coordrecord.ploty1, false);
}

void lineerror(std::string_view what, const ReadState& st) {
    std::string text(what);
    text += " in line ";
    text += pushint(st.lineno);
    text += " of plot file ";
    text += pushqstr(st.name);
    text += '.';
    errormsg(text);
}

// A data row into the list table; false after an error.
bool datarow(ReadState& st, const GrfLine& g) {
    if (!st.block) {
        listdata.rows = 0;
        st.block = true;
        st.blockcols = g.nwords;
        reserverows(st, g, std::max(st.blockcols, 2));
    }
    if (g.nwords != st.blockcols) {
        lineerror("Different number of columns", st);
        return false;
    }
    const int row = ++listdata.rows;
    const int cols = std::max(st.blockcols, 2);
    resizedbl2(listdata.table, row, cols, row, 0);
    Array2<double>& t = listdata.table;
    for (int c = 0; c < g.nwords; ++c) {
        double value = 0;
        if (!readnumber(g.word(c), value)) {
            std::string text = "Illegal number ";
            text += pushqstr(g.word(c));
            lineerror(text, st);
            --listdata.rows;
            return false;
        }
        t(row - 1, c) = value;
    }
    if (g.nwords == 1) {
        t(row - 1, 1) = t(row - 1, 0);
        t(row - 1, 0) = row;
    }
    listdata.mode = true;
    return true;
}

// A command line to the plot command; false after an error.
bool commandline(EvalContext& ev, ReadState& st, const GrfLine& g) {
    const std::string_view first = g.word(0);
    if (st.firstcommand && plotout.noplotfile && first != "ps" && first != "postscript" &&
        first != "mif") {
        psopen(autoplotname(st.name), "ps", "portrait", "a4");
        st.ownoutput = true;
    }
    if (st.block) endblock(st);
    if (findsubcommand(first) == findsubcommand("file")) {
        lineerror("Illegal nested plot file", st);
        return false;
    }
    auto& words = commandwords;
    if (words.size() < static_cast<std::size_t>(g.nwords))
        words.resize(static_cast<std::size_t>(g.nwords));
    for (int k = 0; k < g.nwords; ++k) words[static_cast<std::size_t>(k)].text.assign(g.word(k));
    int count = g.nwords;
    plotcmd(ev, words, count);
    if (errflag()) return false;
    st.firstcommand = false;
    return true;
}

}  // namespace

void grfopen(std::string_view file) {
    file = trimright(file);
    safename(file);
    if (!openfile(grfunit, file, UnitMode::read)) {
        errormsg("Cannot open input plot file " + pushqstr(file) + ".");
        return;
    }
    grfinput = grfunit;
}

void grfreader(EvalContext& ev) {
    if (grfinput == 0) return;
    ReadState st;
    st.name = unitname(grfinput);
    std::error_code failed;
    const auto size = std::filesystem::file_size(unitpath(grfinput), failed);
    if (!failed) st.filesize = static_cast<long long>(size);
    listdata.ycols = 0;
    std::string raw;
    GrfLine& g = grfline;
    bool toolong = false;  // the line went on beyond linelen with more than blanks
    while (readunitline(grfinput, raw, linelen, toolong)) {
        ++st.lineno;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();  // a line that ends in CR LF
        if (toolong) {
            lineerror("Line too long", st);
            break;
        }
        scanline(raw, g);
        if (g.nwords == 0) continue;
        if (!(isdatarow(g) ? datarow(st, g) : commandline(ev, st, g))) break;
    }
    closeunit(grfinput);
    grfinput = 0;
    if (st.block) endblock(st);
    if (st.ownoutput && !plotout.noplotfile) psclose();
}

std::string autoplotname(std::string_view grfname) {
    grfname = trimright(grfname);
    if (grfname.ends_with(".grf")) grfname.remove_suffix(4);
    std::string name(grfname);
    name += ".ps";
    return name;
}

int splitgrfline(std::string_view line, std::vector<std::string>& words) {
    GrfLine g;
    scanline(line.substr(0, std::min(line.size(), static_cast<std::size_t>(linelen))), g);
    if (words.size() < static_cast<std::size_t>(g.nwords))
        words.resize(static_cast<std::size_t>(g.nwords));
    for (int k = 0; k < g.nwords; ++k) words[static_cast<std::size_t>(k)].assign(g.word(k));
    return g.nwords;
}

namespace {

// A number word taken apart: a sign, digits with at most one point among them, and an exponent
// after e, E, d or D, or after its sign alone.
struct NumberParts {
    bool negative = false;
    std::string_view mantissa;     // the digits and the point, as written
    int digits = 0;                // digits of the mantissa
    int fraction = 0;              // of them after the point
    std::uint64_t digitvalue = 0;  // the digits as an integer; exact for at most 15 of them
    bool hasexponent = false;
    bool expnegative = false;
    std::string_view exponent;  // its digits
    int expvalue = 0;           // the value of its first three digits
};

// False when the word is not a number of that form.
bool scannumber(std::string_view word, NumberParts& p) {
    p = NumberParts{};
    std::size_t i = 0;
    p.negative = word[0] == '-';
    if (word[0] == '+' || word[0] == '-') ++i;
    const auto digit = [&word](std::size_t k) {
        return k < word.size() && word[k] >= '0' && word[k] <= '9';
    };
    const std::size_t start = i;
    for (; digit(i); ++i, ++p.digits)
        p.digitvalue = p.digitvalue * 10 + static_cast<unsigned>(word[i] - '0');
    if (i < word.size() && word[i] == '.')
        for (++i; digit(i); ++i, ++p.digits, ++p.fraction)
            p.digitvalue = p.digitvalue * 10 + static_cast<unsigned>(word[i] - '0');
    if (p.digits == 0) return false;
    p.mantissa = word.substr(start, i - start);
    if (i == word.size()) return true;
    const char c = word[i];
    if (c == 'e' || c == 'E' || c == 'd' || c == 'D')
        ++i;
    else if (c != '+' && c != '-')
        return false;
    p.hasexponent = true;
    if (i < word.size() && (word[i] == '+' || word[i] == '-')) p.expnegative = word[i++] == '-';
    const std::size_t expstart = i;
    for (; digit(i); ++i)
        if (i - expstart < 3) p.expvalue = p.expvalue * 10 + (word[i] - '0');
    p.exponent = word.substr(expstart, i - expstart);
    return !p.exponent.empty() && i == word.size();
}

// The numbers of most rows: at most 15 digits and an exponent that keeps the power of ten exact
// (at most 22 either way). The digits make an integer that a double holds exactly, so one
// multiplication or division by the exact power gives the value the library's conversion gives,
// rounding included. False for anything else, which the general reader takes.
bool shortnumber(const NumberParts& p, double& value) {
    static constexpr std::array<double, 23> tens = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (p.digits > 15 || p.exponent.size() > 3) return false;
    const int exponent = (p.expnegative ? -p.expvalue : p.expvalue) - p.fraction;
    if (exponent < -22 || exponent > 22) return false;
    const auto m = static_cast<double>(p.digitvalue);
    const double x = exponent >= 0 ? m * tens[static_cast<std::size_t>(exponent)]
                                   : m / tens[static_cast<std::size_t>(-exponent)];
    value = p.negative ? -x : x;
    return true;
}

}  // namespace

bool readnumber(std::string_view word, double& value) {
    word = trimright(word);
    if (word.empty() || word.size() > static_cast<std::size_t>(maxnumberlen)) return false;
    NumberParts p;
    if (!scannumber(word, p)) return false;
    if (shortnumber(p, value)) return true;
    // The general reader: the word in the form the library reads (no leading plus, the letter e).
    std::array<char, maxnumberlen + 2> buf{};
    std::size_t n = 0;
    const auto put = [&buf, &n](std::string_view part) {
        std::memcpy(buf.data() + n, part.data(), part.size());
        n += part.size();
    };
    if (p.negative) put("-");
    put(p.mantissa);
    if (p.hasexponent) {
        put(p.expnegative ? "e-" : "e");
        put(p.exponent);
    }
    auto [end, ec] = std::from_chars(buf.data(), buf.data() + n, value);
    if (ec == std::errc::result_out_of_range) {
        // Too large is refused; too small is a zero or a subnormal value, as strtod gives it.
        value = std::strtod(buf.data(), nullptr);
        return std::isfinite(value);
    }
    return ec == std::errc{} && end == buf.data() + n;
}
