#include "simulator/reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <span>

#include "simulator/console.h"
#include "simulator/format.h"
#include "simulator/memory.h"
#include "simulator/state.h"

namespace sim {

namespace {

constexpr std::string_view stagemarker = "@*&@";  // the stage text before a line is applied

bool isblankchar(char c) { return linespace.find(c) != std::string_view::npos; }

std::string_view trim(std::string_view s) { return trimright(trimleft(s, linespace), linespace); }

// A text value as stored: cut to textlen characters, trailing blanks dropped. A file name is
// kept whole, since a cut name would name another file.
std::string storedtext(std::string_view s, bool cut) {
    return std::string(trimright(cut ? s.substr(0, textlen) : s, linespace));
}

// The line without its comment: from the first "#" on, or when there is none from the first "!".
std::string_view stripcomment(std::string_view line) {
    auto p = line.find('#');
    if (p == std::string_view::npos) p = line.find('!');
    return line.substr(0, p);
}

// The elements a key assigns to; exactly one of the pointers is set.
struct Target {
    int* ints = nullptr;
    double* reals = nullptr;
    std::string* texts = nullptr;
    std::size_t size = 1;
};

Target integer(int& v) { return {&v}; }
Target real(double& v) { return {nullptr, &v}; }
Target text(std::string& v) { return {nullptr, nullptr, &v}; }
Target reals(std::span<double> v) { return {nullptr, v.data(), nullptr, v.size()}; }

struct Key {
    std::string_view name;
    Target (*target)();
    bool array = false;  // elements can be named by a subscript
};

// The keys of the parameter file, in the order of their group.
constexpr Key keys[] = {
    {"N", [] { return integer(runstate.N); }},
    {"SEED", [] { return integer(runstate.SEED); }},
    {"STAGE", [] { return text(readerstate.stagetext); }},
    {"STOREHEAT", [] { return integer(runstate.STOREHEAT); }},
    {"STOREWORK", [] { return integer(runstate.STOREWORK); }},
    {"NTOTAL", [] { return real(runstate.NTOTAL); }},
    {"BOX", [] { return reals(BOX); }, true},
    {"TEMPINIT", [] { return real(runstate.TEMPINIT); }},
    {"TEMPHEATER", [] { return real(runstate.TEMPHEATER); }},
    {"TEMPNEW", [] { return real(runstate.TEMPNEW); }},
    {"VOLNEW", [] { return real(runstate.VOLNEW); }},
    {"PRESSEXT", [] { return real(runstate.PRESSEXT); }},
    {"PRESSEXT0", [] { return real(runstate.PRESSEXT0); }},
    {"DURATION", [] { return real(runstate.DURATION); }},
    {"DT", [] { return real(runstate.DT); }},
    {"RHEAT", [] { return real(runstate.RHEAT); }},
    {"WALLMASS", [] { return real(runstate.WALLMASS); }},
    {"TAUP", [] { return real(runstate.TAUP); }},
    {"RMIX", [] { return real(runstate.RMIX); }},
    {"DTPRINT", [] { return real(runstate.DTPRINT); }},
    {"DTAVE", [] { return real(runstate.DTAVE); }},
    {"MASS", [] { return reals(MASS); }, true},
    {"PLOTFILE", [] { return text(PLOTFILE); }},
    {"REPORT", [] { return text(REPORT); }},
    {"TITLE", [] { return text(TITLE); }},
};
constexpr int stagekey = 2;
static_assert(keys[stagekey].name == "STAGE");

// One value of a list: `repeat` copies of a value, or of no value (a null leaves its elements).
struct Item {
    std::int64_t repeat = 1;
    bool null = false;
    int ival = 0;
    double rval = 0;
    std::string text;
};

// One assignment of a line, checked: elements first..last (from 1) of the key's target.
struct Assignment {
    int key = 0;
    std::size_t first = 1;
    std::size_t last = 1;
    std::vector<Item> items;
};

// Reading position in a line.
struct Cursor {
    std::string_view s;
    std::size_t i = 0;
    bool atend() const { return i >= s.size(); }
    char peek() const { return atend() ? '\0' : s[i]; }
    void skipblanks() {
        while (!atend() && isblankchar(s[i])) ++i;
    }
};

// A value ends at a blank, a comma, a slash or the end of the line.
bool atvalueend(const Cursor& c) {
    return c.atend() || isblankchar(c.peek()) || c.peek() == ',' || c.peek() == '/';
}

bool isdigitchar(char c) { return c >= '0' && c <= '9'; }

std::size_t digitsfrom(std::string_view s, std::size_t i) {
    while (i < s.size() && isdigitchar(s[i])) ++i;
    return i;
}

// Converts an integer of the form [sign] digits that fits 32 bits.
bool tointeger(std::string_view t, int& value) {
    std::size_t body = !t.empty() && (t.front() == '+' || t.front() == '-') ? 1 : 0;
    if (t.size() == body || digitsfrom(t, body) != t.size()) return false;
    if (t.front() == '+') t.remove_prefix(1);
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    return ec == std::errc() && end == t.data() + t.size();
}

// Converts a real in integer, decimal or exponent form (exponent letter e, E, d or D).
bool toreal(std::string_view t, double& value) {
    std::string buf;
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
        if (t.front() == '-') buf += '-';
        t.remove_prefix(1);
    }
    std::size_t i = digitsfrom(t, 0);
    std::size_t ndigits = i;
    if (i < t.size() && t[i] == '.') {
        std::size_t j = digitsfrom(t, i + 1);
        ndigits += j - i - 1;
        i = j;
    }
    if (ndigits == 0) return false;
    buf += t.substr(0, i);
    if (i < t.size()) {
        char e = t[i];
        if (e != 'e' && e != 'E' && e != 'd' && e != 'D') return false;
        std::size_t j = i + 1;
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
        if (digitsfrom(t, j) != t.size() || j == t.size()) return false;
        buf += 'e';
        buf += t.substr(i + 1);
    }
    auto [end, ec] = std::from_chars(buf.data(), buf.data() + buf.size(), value);
    return ec == std::errc() && end == buf.data() + buf.size();
}

// A quoted text; a doubled quote inside stands for one quote.
bool readquoted(Cursor& c, std::string& text) {
    char q = c.s[c.i++];
    for (;;) {
        if (c.atend()) return false;
        char ch = c.s[c.i++];
        if (ch != q) {
            text += ch;
        } else if (c.peek() == q) {
            text += q;
            ++c.i;
        } else {
            return atvalueend(c);
        }
    }
}

// One value of the key's kind, after an optional repeat count "r*".
bool readitem(Cursor& c, const Target& t, Item& item) {
    std::size_t d = digitsfrom(c.s, c.i);
    if (d > c.i && d < c.s.size() && c.s[d] == '*') {
        int r = 0;
        if (!tointeger(c.s.substr(c.i, d - c.i), r) || r < 1) return false;
        item.repeat = r;
        c.i = d + 1;
        if (atvalueend(c)) {
            item.null = true;
            return true;
        }
    }
    if (c.peek() == '\'' || c.peek() == '"') return t.texts && readquoted(c, item.text);
    std::size_t start = c.i;
    while (!atvalueend(c)) ++c.i;
    std::string_view number = c.s.substr(start, c.i - start);
    if (t.ints) return tointeger(number, item.ival);
    if (t.reals) return toreal(number, item.rval);
    return false;
}

bool isnamestart(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

bool isnamechar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// The key of a name, compared without regard to case; -1 when there is none.
int findkey(std::string_view name) {
    for (int k = 0; k < static_cast<int>(std::size(keys)); ++k) {
        auto kn = keys[k].name;
        if (kn.size() == name.size() &&
            std::equal(kn.begin(), kn.end(), name.begin(), [](char a, char b) {
                return a == std::toupper(static_cast<unsigned char>(b));
            }))
            return k;
    }
    return -1;
}

// An element number of a subscript, 0 when none is written.
bool readbound(Cursor& c, std::size_t& bound) {
    c.skipblanks();
    std::size_t d = digitsfrom(c.s, c.i);
    if (d == c.i) return true;
    int v = 0;
    if (!tointeger(c.s.substr(c.i, d - c.i), v) || v < 1) return false;
    bound = static_cast<std::size_t>(v);
    c.i = d;
    return true;
}

// A subscript "(i)" or "(i:j)" with either bound of a range left out; checked against size.
bool readsubscript(Cursor& c, std::size_t size, Assignment& a) {
    ++c.i;
    std::size_t first = 0;
    std::size_t last = 0;
    if (!readbound(c, first)) return false;
    c.skipblanks();
    if (c.peek() == ':') {
        ++c.i;
        if (!readbound(c, last)) return false;
        if (first == 0) first = 1;
        if (last == 0) last = size;
    } else {
        if (first == 0) return false;
        last = first;
    }
    c.skipblanks();
    if (c.peek() != ')') return false;
    ++c.i;
    a.first = first;
    a.last = last;
    return first <= last && last <= size;
}

// The value list of an assignment, up to the next name, a slash or the end of the line. Two
// commas in a row, or a comma right after "=", hold a null value.
bool readvalues(Cursor& c, const Target& t, Assignment& a) {
    bool expect = true;
    std::int64_t count = 0;
    for (;;) {
        c.skipblanks();
        if (c.atend() || c.peek() == '/' || isnamestart(c.peek())) break;
        if (c.peek() == ',') {
            ++c.i;
            if (expect) {
                Item null;
                null.null = true;
                a.items.push_back(null);
                ++count;
            }
            expect = true;
            continue;
        }
        Item item;
        if (!readitem(c, t, item)) return false;
        count += item.repeat;
        if (count > static_cast<std::int64_t>(a.last - a.first + 1)) return false;
        a.items.push_back(std::move(item));
        expect = false;
    }
    return count <= static_cast<std::int64_t>(a.last - a.first + 1);
}

// Reads a line as a list of assignments of the parameter keys, each checked against its key's
// kind and elements. Returns false when the line cannot be applied.
bool parseline(std::string_view line, std::vector<Assignment>& out) {
    Cursor c{line};
    for (;;) {
        c.skipblanks();
        if (c.atend() || c.peek() == '/') return true;
        if (!isnamestart(c.peek())) return false;
        std::size_t start = c.i;
        while (!c.atend() && isnamechar(c.peek())) ++c.i;
        Assignment a;
        a.key = findkey(c.s.substr(start, c.i - start));
        if (a.key < 0) return false;
        Target t = keys[a.key].target();
        a.last = t.size;
        if (c.peek() == '(' && !(keys[a.key].array && readsubscript(c, t.size, a))) return false;
        c.skipblanks();
        if (c.peek() != '=') return false;
        ++c.i;
        if (!readvalues(c, t, a)) return false;
        out.push_back(std::move(a));
    }
}

// Calls visit with each element (from 0) that the assignment gives a value, and the item that
// gives it, in turn.
template <class Visit>
void eachelement(const Assignment& a, Visit visit) {
    std::size_t e = a.first - 1;
    for (const auto& item : a.items) {
        for (std::int64_t r = 0; r < item.repeat; ++r, ++e)
            if (!item.null) visit(e, item);
    }
}

// Stores the values of an assignment in its elements.
void assign(const Assignment& a) {
    Target t = keys[a.key].target();
    eachelement(a, [&t](std::size_t e, const Item& item) {
        if (t.ints) t.ints[e] = item.ival;
        if (t.reals) t.reals[e] = item.rval;
        if (t.texts) t.texts[e] = storedtext(item.text, t.texts != &PLOTFILE);
    });
}

// Refuses, in the line that sets N, a number of particles whose arrays this run cannot have,
// before they are made.
void needparticlememory(std::string_view line) {
    const double need = particlebytes(runstate.N), text = inputbytes();
    if (!fitsmemory(need, text))
        linefault(line, plain(runstate.N) + " particles would need " + memorytext(need) +
                            " of memory" + memoryshortfall(need, text));
}

// The real keys that take no value below 0, and how a fault names them.
struct NotNegative {
    std::string_view key;
    bool above;  // the value must also not be 0
    std::string_view what;
};
constexpr NotNegative notnegatives[] = {
    {"NTOTAL", true, "Number of real particles NTOTAL"},
    {"TEMPINIT", false, "Initial temperature TEMPINIT"},
    {"DURATION", false, "Duration DURATION"},
    {"DTPRINT", false, "Reporting time interval DTPRINT"},
    {"DTAVE", false, "Averaging time DTAVE"},
};

// Refuses a value of the key (its place in keys) that lies below 0, or is 0 where it must lie
// above.
void checknotnegative(int key, std::string_view line) {
    for (const auto& n : notnegatives) {
        if (n.key != keys[key].name) continue;
        const double v = *keys[key].target().reals;
        if (n.above ? v > 0 : v >= 0) return;
        linefault(line,
                  std::string(n.what) + (n.above ? " must be above 0." : " must be 0 or more."));
    }
}

// Refuses, in the line that gives it, a value that no run can take: a value of N, an edge of BOX
// or the first mass that is not above 0, a real value out of its range (NTOTAL not above 0, an
// initial temperature, a duration, a reporting interval or an averaging time below 0), and an N
// of more particles than the run has memory for. Values no line gives are checked when the
// reading ends.
void checkvalues(const std::vector<Assignment>& as, std::string_view line) {
    for (const auto& a : as) {
        std::string_view key = keys[a.key].name;
        eachelement(a, [&](std::size_t e, const Item&) {
            if (key == "N" && runstate.N < 1)
                linefault(line, "Number of simulated particles must be at least 1.");
            if (key == "N") needparticlememory(line);
            checknotnegative(a.key, line);
            if (key == "BOX" && !(BOX[e] > 0))
                linefault(line, "Box edge BOX(" + plain(static_cast<long long>(e) + 1) +
                                    ") must be above 0.");
            if (key == "MASS" && e == 0 && !(MASS[0] > 0))
                linefault(line, "Mass of the first particle must be above 0.");
        });
    }
}

// The stage text the assignments give, and whether it marks the start of a stage.
bool opensstage(const std::vector<Assignment>& as) {
    auto& stagetext = readerstate.stagetext;
    stagetext = stagemarker;
    for (const auto& a : as)
        if (a.key == stagekey) assign(a);
    return stagetext != stagemarker;
}

[[noreturn]] void linefailure(std::string_view line) {
    fatmsg("Error reading line \"" + std::string(trim(line)) + "\".");
}

// Keeps the line as the one that set each key of its assignments.
void notesetters(const std::vector<Assignment>& as, std::string_view line) {
    auto& setby = readerstate.setby;
    setby.resize(std::size(keys));
    for (const auto& a : as) setby[a.key] = trim(line);
}

// Characters a line may hold at the most, its first textlen and the blanks after them included: a
// line longer than that is too long, whatever it holds.
constexpr std::size_t longestline = 1'000'000;

// How the reading of a line ended.
enum class LineRead {
    none,   // at the end of the text: there was no line left
    whole,  // at the line's end or the end of the text
    cut,    // a line too long, which the reading takes no further
};

// Reads the line of text that begins at `at`, without its line end, into line: at most textlen
// characters of it, so that no line takes more memory than that; at moves to the next line.
// toolong tells whether more than blanks follows those characters; such a line is cut there,
// unless whole asks for it to its end. A line of more than longestline characters is too long
// and cut.
LineRead readparline(std::string_view text, std::size_t& at, std::string& line, bool& toolong,
                     bool whole) {
    line.clear();
    toolong = false;
    if (at >= text.size()) return LineRead::none;
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view all = text.substr(at, end - at);
    at = std::min(end + 1, text.size());
    line = all.substr(0, textlen);
    const std::string_view rest = all.substr(line.size());
    const bool overlong = rest.size() > longestline - textlen;
    toolong = overlong || rest.find_first_not_of(linespace) != std::string_view::npos;
    return overlong || (toolong && !whole) ? LineRead::cut : LineRead::whole;
}

constexpr std::string_view bytemark = "\xEF\xBB\xBF";  // the UTF-8 byte-order mark

[[noreturn]] void cannotopen(const std::string& name) {
    fatmsg("Cannot open input file " + name + ".");
}

// Refuses a parameter file of more than inputlimit bytes.
void needinputsize(std::uintmax_t size, const std::string& name) {
    if (size > inputlimit)
        fatmsg("Input file " + name + " is larger than " + plain(inputlimit >> 20) + " MiB (" +
               plain(inputlimit) + " bytes), the most a parameter file may hold.");
}

// Refuses a parameter file that is not a regular file, and one too large. A FIFO, a pipe, a
// terminal or a device holds no text to be read whole; a directory no text at all.
void needregularfile(const struct stat& st, const std::string& name) {
    if (S_ISDIR(st.st_mode)) fatmsg("Error reading input file.");
    if (!S_ISREG(st.st_mode))
        fatmsg("Input file " + name + " is not a regular file: give a file, not a pipe.");
    needinputsize(static_cast<std::uintmax_t>(st.st_size), name);
}

// The whole parameter file, read through one descriptor of its name. Only a regular file is
// taken, and the name is looked at before it is opened: the open of a FIFO would wait for a
// writer, or let one go that waits. The file opened is looked at again, since another may have
// taken the name in between (the open does not wait, should that be a FIFO); its size is bounded
// as it is read too, since it may grow. A file larger than the memory the run can have beside the
// program's own is refused before it is read.
std::string readinputfile(const std::string& name) {
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0) cannotopen(name);
    needregularfile(st, name);
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) cannotopen(name);
    if (::fstat(fd, &st) != 0) fatmsg("Error reading input file.");
    needregularfile(st, name);
    if (const double size = static_cast<double>(st.st_size); !fitsmemory(size, 0))
        fatmsg("Input file " + name + " would need " + memorytext(size) + " of memory" +
               memoryshortfall(size, 0));
    std::string text;
    text.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buf, sizeof buf);
        if (got == 0) break;
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) fatmsg("Error reading input file.");
        text.append(buf, static_cast<std::size_t>(got));
        needinputsize(text.size(), name);
    }
    if (::close(fd) != 0) fatmsg("Error reading input file.");
    return text;
}

// Takes up the parameter file of the command line, read now unless it was read before, and
// keeps its first lines for the listing.
void openinput() {
    auto& rd = readerstate;
    if (cmdargs.size() < 2) fatmsg("Usage: vapron <parameterfile> [<plotfile>]");
    INFILE = cmdargs[1];
    // Stored as the plot writer opens it, so that the check against INFILE sees that name.
    PLOTFILE = cmdargs.size() > 2 ? storedtext(cmdargs[2], false) : defaultplotfile(INFILE);
    if (!inputtext) inputtext = readinputfile(INFILE);
    const std::string_view text = *inputtext;
    // A byte-order mark, which some editors write, is no part of the first line.
    rd.next = text.starts_with(bytemark) ? bytemark.size() : 0;
    rd.open = true;
    FLINE.assign(maxflines, "-");
    // A line too long is refused when it is read for its values; here it is listed with its
    // first textlen characters, the last listed when it is too long to be read to its end.
    std::size_t at = rd.next;
    bool toolong = false;
    for (auto& fl : FLINE) {
        const LineRead read = readparline(text, at, rd.LINE, toolong, true);
        if (read == LineRead::none) break;
        std::string_view shown = rd.LINE;
        if (shown.ends_with('\r')) shown.remove_suffix(1);  // a line of a file with CRLF line ends
        fl = shown;
        if (read == LineRead::cut) break;
    }
    MASS.assign(1, 0.0);
}

// Reads the next line that is not blank after its comment is removed. Returns false at the end
// of the file or at the line "end", after which no line is read. A line longer than textlen
// characters (blanks after them aside, as far as longestline characters) ends the program with a
// message that gives its number.
bool nextline(std::string_view& line) {
    auto& rd = readerstate;
    for (;;) {
        bool toolong = false;
        if (readparline(*inputtext, rd.next, rd.LINE, toolong, false) == LineRead::none) {
            rd.open = false;
            return false;
        }
        ++rd.lineno;
        if (toolong)
            fatmsg("Line " + plain(rd.lineno) + " of input file " + INFILE + " is longer than " +
                   plain(textlen) + " characters.");
        line = stripcomment(rd.LINE);
        if (trim(line).empty()) continue;
        if (trim(line) == "end") {
            rd.open = false;
            return false;
        }
        return true;
    }
}

// Applies lines until a line opens a stage that is not this call's own. Such a line is stepped
// back over, unapplied, so that the next call reads it as its first line; a STAGE item always
// ends the first reading, whose lines are the run's own.
void readlines(int& stage) {
    auto& rd = readerstate;
    auto& rs = runstate;
    int n = 0;
    std::vector<Assignment> as;
    for (;;) {
        const std::size_t pos = rd.next;
        int lineno = rd.lineno;
        std::string_view line;
        if (!nextline(line)) return;
        ++n;
        int seed = rs.SEED;
        as.clear();
        if (!parseline(line, as)) linefailure(line);
        bool opens = opensstage(as);
        if (opens && (n > 1 || !rd.firstdone)) {
            rd.next = pos;
            rd.lineno = lineno;
            return;
        }
        for (const auto& a : as) assign(a);
        notesetters(as, line);
        checkvalues(as, line);
        if (opens) {
            ++stage;
            TITLE = rd.stagetext;
        }
        if (rs.SEED != seed) rs.SEED = rs.SEED > 0 ? -rs.SEED : rs.SEED;
        if (rs.N != static_cast<std::int64_t>(MASS.size())) {
            if (stage > 0) linefault(line, "Number of simulated particles must not be changed.");
            if (!MASS.empty() && MASS[0] > 0) rd.massclear = trim(line);
            MASS.assign(static_cast<std::size_t>(std::max(rs.N, 0)), 0.0);
        }
    }
}

// Checks the run set up by the first reading and creates the particle arrays.
void endfirstreading() {
    auto& rs = runstate;
    if (rs.N < 1) fatmsg("Number of simulated particles must be at least 1.");
    if (!readerstate.open) fatmsg("No STAGE item in input file " + INFILE + ".");
    X.assign(static_cast<std::size_t>(rs.N), Vec3{});
    V.assign(static_cast<std::size_t>(rs.N), Vec3{});
    readerstate.firstdone = true;
}

}  // namespace

double inputbytes() { return inputtext ? static_cast<double>(inputtext->capacity()) : 0; }

std::string_view keyline(std::string_view key) {
    int k = findkey(key);
    const auto& setby = readerstate.setby;
    return k >= 0 && k < std::ssize(setby) ? std::string_view(setby[k]) : std::string_view();
}

void linefault(std::string_view line, std::string_view text) {
    if (line.empty()) fatmsg(text);
    fatmsg("Error in line \"" + std::string(trim(line)) + "\": " + std::string(text));
}

std::string defaultplotfile(std::string_view infile) {
    auto slash = infile.rfind('/');
    auto dot = infile.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return std::string(infile) + ".grf";
    return std::string(infile.substr(0, dot)) + ".grf";
}

void reader(int& stage) {
    auto& rd = readerstate;
    auto& rs = runstate;
    if (!rd.open) {
        if (stage > 0) {
            stage = -1;
            return;
        }
        openinput();
    }
    if (rs.PRESSEXT > 0) rs.PRESSEXT0 = rs.PRESSEXT;
    bool first = !rd.firstdone;
    Vec3 box = BOX;
    readlines(stage);
    if (first) endfirstreading();
    if (!(MASS[0] > 0))
        linefault(rd.massclear,
                  "Mass of the first particle must be above 0; MASS must follow the line that "
                  "sets N.");
    for (std::size_t i = 1; i < MASS.size(); ++i)
        if (MASS[i] <= 0) MASS[i] = MASS[i - 1];
    // A flat box has no pressure, and a gas of no real particles no ideality or energy share.
    // (A box the piston has crushed is left to the wall step, which finds its particles out.)
    for (int k = 0; k < 3 && (first || BOX != box); ++k)
        if (!(BOX[k] > 0)) fatmsg("Box edge BOX(" + plain(k + 1) + ") must be above 0.");
    if (!(rs.NTOTAL > 0)) fatmsg("Number of real particles NTOTAL must be above 0.");
    rs.SCALE = rs.NTOTAL / rs.N;
}

}  // namespace sim
