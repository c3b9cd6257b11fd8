#include "language/builtins.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/execstate.h"
#include "foundation/syswrap.h"
#include "foundation/textutil.h"
#include "foundation/units.h"
#include "language/plotview.h"
#include "language/randoms.h"
#include "language/records.h"
#include "language/results.h"
#include "language/varstore.h"
#include "language/wildcards.h"

namespace {

// A file name or path as the system wants it: without trailing blanks, ended by a NUL, in a fixed
// buffer wide enough for a directory, a name and an extension of the longest texts.
class CPath {
public:
    CPath& add(std::string_view part) {
        auto take = std::min(part.size(), buf.size() - 1 - len);
        std::copy_n(part.begin(), take, buf.begin() + static_cast<std::ptrdiff_t>(len));
        len += take;
        buf[len] = '\0';
        return *this;
    }
    const char* c_str() const { return buf.data(); }
    bool empty() const { return len == 0; }

private:
    std::array<char, 2 * linelen + 2 * namelen + 2> buf{};
    std::size_t len = 0;
};

// A file that exists and is not a directory.
bool isfile(const CPath& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// The variable limit of val (all), external (the levels below the running one) and global (the
// global section); inside a macro only.
enum class Scope { all, outer, global };

int varlimit(Scope scope) {
    int depth = execstate.depth;
    if (scope == Scope::all || depth <= topdepth || depth > maxdepth) return varrecord.count;
    auto at = static_cast<std::size_t>(scope == Scope::outer ? depth : topdepth + 1);
    return varrecord.varbase[at] - 1;
}

std::string_view varvalue(int j) {
    auto k = static_cast<std::size_t>(j - 1);
    return k < varrecord.values.size() ? trimright(varrecord.values[k]) : std::string_view();
}

bool hasvalue(int j) { return j > 0 && varvalue(j) != "NULL"; }

// The number of comma-separated items of a value; commas inside quotes do not count.
std::int32_t itemcount(std::string_view value) {
    if (value.empty()) return 0;
    std::int32_t commas = 0;
    bool quoted = false;
    for (char c : value) {
        if (c == '\'') quoted = !quoted;
        if (c == ',' && !quoted) ++commas;
    }
    return commas + 1;
}

bool definedcommand(std::string_view name) {
    return builtinhooks.finddef && builtinhooks.finddef(name) > 0;
}

// A macro file of the name: the name with the macro extension as it stands when it holds a
// directory, otherwise in the directories of the variable path, in order.
bool macroexists(std::string_view name) {
    name = trimright(name);
    auto ext = trimright(execstate.macroext);
    if (name.find_first_of("/]") != std::string_view::npos)
        return isfile(CPath().add(name).add(ext));
    int j = findvar("path");
    if (j == 0) return false;
    auto rest = varvalue(j);
    for (;;) {
        rest = trimleft(rest);
        if (rest.empty()) return false;
        if (rest.front() == ',') {
            rest.remove_prefix(1);
            continue;
        }
        auto comma = std::min(rest.find(','), rest.size());
        auto dir = trimright(rest.substr(0, comma));
        rest.remove_prefix(std::min(comma + 1, rest.size()));
        if (isfile(CPath().add(dir).add("/").add(name).add(ext))) return true;
    }
}

// The file is open on one of the program's units: under the same name, or the same file under
// another name.
bool isopened(std::string_view name) {
    name = trimright(name);
    CPath path;
    path.add(name);
    struct stat st {};
    bool exists = !path.empty() && ::stat(path.c_str(), &st) == 0;
    for (int unit = 1; unit <= maxunit; ++unit) {
        if (!unitholdsfile(unit)) continue;
        const auto& open = unitname(unit);
        if (sametext(open, name)) return true;
        struct stat other {};
        if (exists && ::stat(CPath().add(open).c_str(), &other) == 0 && other.st_dev == st.st_dev &&
            other.st_ino == st.st_ino)
            return true;
    }
    return false;
}

// The name of a macro level without its directory.
std::string_view basename(std::string_view name) {
    auto cut = name.find_last_of("/]");
    if (cut != std::string_view::npos) name.remove_prefix(cut + 1);
    return trimleft(name);
}

// One call of builtinfn: the argument values, with the result going into the first.
class Call {
public:
    Call(OperandSlots& slots, std::span<const int> list, int count)
        : s(slots), args(list), nargs(count), out(s[static_cast<std::size_t>(list[0] - 1)]) {}

    OperandSlots& s;
    std::span<const int> args;
    int nargs;
    Value& out;

    const Value& arg(int a) const {
        return s[static_cast<std::size_t>(args[static_cast<std::size_t>(a)] - 1)];
    }
    ValType type(int a) const { return arg(a).type; }
    std::int32_t intarg(int a) const { return arg(a).intvalue; }
    double realarg(int a) const { return arg(a).realvalue; }
    std::string_view textarg(int a) const { return textof(arg(a)); }
    bool types(std::initializer_list<ValType> wanted) const {
        int a = 0;
        for (auto t : wanted)
            if (type(a++) != t) return false;
        return true;
    }

    void setint(std::int32_t value) {
        out.intvalue = value;
        out.type = typeint;
    }
    void setlogical(bool value) { setint(value ? 1 : 0); }
    void setreal(double value) {
        out.realvalue = value;
        out.type = typereal;
    }
    void setcplx(std::complex<double> value) {
        out.cplxvalue = value;
        out.type = typecplx;
    }
    // A text result: cut to the slot, its length the position of its last non-blank character.
    void settextresult(std::string_view text) {
        settext(out, trimright(text.substr(0, slottextlen)));
    }
    void fail() { out.type = typefail; }
};

double plotvalue(std::string_view name, bool& found) {
    const auto& p = plotcoords;
    const std::pair<std::string_view, double> fields[] = {
        {"plotx0", p.plotx0},        {"plotx1", p.plotx1}, {"ploty0", p.ploty0},
        {"ploty1", p.ploty1},        {"viewx0", p.viewx0}, {"viewx1", p.viewx1},
        {"viewy0", p.viewy0},        {"viewy1", p.viewy1}, {"fitchisq", fitresult.chisq},
        {"fitprob", fitresult.prob},
    };
    for (const auto& [field, value] : fields)
        if (name == field) {
            found = true;
            return value;
        }
    found = false;
    return 0.0;
}

void noargs(std::string_view name, Call& c) {
    bool isreal = false;
    double real = plotvalue(name, isreal);
    if (isreal) return c.setreal(real);
    std::int32_t seed = 1;
    if (name == "cputime") return c.setreal(cpusecs());
    if (name == "walltime") return c.setint(wallsecs());
    if (name == "rand") return c.setreal(uniformrand(seed));
    if (name == "gauss") return c.setreal(gaussrand(seed));
    if (name == "getpid")
        return c.setint(execstate.workerpid > 0 ? execstate.workerpid
                                                : static_cast<std::int32_t>(::getpid()));
    if (name == "irank") return c.setint(execstate.irank);
    if (name == "master") return c.setlogical(execstate.irank == 0);
    if (name == "maxint") return c.setint(INT32_MAX);
    if (name == "gethostid") return c.setint(hostid());
    if (name == "time" || name == "date") {
        std::array<char, 10> text{};
        name == "time" ? timetext(text) : datetext(text);
        return c.settextresult(std::string_view(text.data(), text.size()));
    }
    if (name == "macro" || name == "fullmacro") {
        int depth = execstate.depth;
        if (depth <= topdepth || depth > maxdepth) return c.fail();
        std::string_view macro = execstate.macroname[static_cast<std::size_t>(depth)];
        return c.settextresult(name == "macro" ? basename(macro) : macro);
    }
    if (name == "getcwd") {
        auto dir = currentdir();
        if (dir.empty() || dir.size() > static_cast<std::size_t>(linelen)) return c.fail();
        return c.settextresult(dir);
    }
    c.fail();
}

// val, external and global: the value text of a variable as stored, else the default.
void variablevalue(std::string_view name, Call& c) {
    if (c.type(0) != typetext) return c.fail();
    auto scope = name == "val" ? Scope::all : name == "external" ? Scope::outer : Scope::global;
    int j = findvar(c.textarg(0), varlimit(scope));
    if (hasvalue(j)) return c.settextresult(varvalue(j));
    if (c.nargs == 1) return c.settextresult("");
    if (c.type(1) != typetext) return c.fail();
    c.settextresult(c.textarg(1));
}

void fitvalue(const std::vector<double>& values, Call& c) {
    auto i = c.intarg(0);
    if (i < 1 || i > fitresult.npar || static_cast<std::size_t>(i) > values.size()) return c.fail();
    c.setreal(values[static_cast<std::size_t>(i - 1)]);
}

// Restarts the uniform generator from the seed s as -|s| and gives the n-th deviate.
void randfrom(std::int32_t s, std::int32_t n, Call& c) {
    if (n < 1) return c.fail();
    std::int32_t seed = s == INT32_MIN ? s : -std::abs(s);
    double value = 0.0;
    for (std::int32_t k = 0; k < n; ++k) value = uniformrand(seed);
    c.setreal(value);
}

// The one-argument functions of a text.
void textquery(std::string_view name, Call& c) {
    // The argument's slot receives the result: work on a copy of the argument.
    std::array<char, slottextlen> copy{};
    auto arg = c.textarg(0);
    std::copy(arg.begin(), arg.end(), copy.begin());
    std::string_view text(copy.data(), arg.size());
    CPath path;
    path.add(trimright(text));
    if (name == "lenstr" || name == "len_trim")
        return c.setint(static_cast<std::int32_t>(trimright(text).size()));
    if (name == "length") {
        int j = findvar(text);
        return c.setint(hasvalue(j) ? itemcount(varvalue(j)) : 0);
    }
    if (name == "exist") return c.setlogical(findvar(text) > 0);
    if (name == "def") return c.setlogical(hasvalue(findvar(text)));
    if (name == "existfile") return c.setlogical(isfile(path));
    if (name == "opened") return c.setlogical(isopened(text));
    if (name == "mtime") {
        auto t = filemtime(text);
        return t < 0 ? c.fail() : c.setint(t);
    }
    if (name == "existmacro") return c.setlogical(macroexists(text));
    if (name == "existcommand") return c.setlogical(definedcommand(text) || macroexists(text));
    if (name == "getenv") {
        const char* value = path.empty() ? nullptr : std::getenv(path.c_str());
        return c.settextresult(value ? std::string_view(value) : std::string_view());
    }
    if (name == "result" || name == "existresult") {
        const ValType type = getresult(text, c.out);
        if (name == "existresult") return c.setlogical(type != typefail);
        if (type == typefail) return c.fail();
        // A text result is given without its trailing blanks, as every text of a built-in.
        if (type == typetext)
            c.out.intvalue = static_cast<std::int32_t>(trimright(textof(c.out)).size());
        return;
    }
    c.fail();
}

void onearg(std::string_view name, Call& c) {
    switch (c.type(0)) {
        case typeint:
            if (name == "rand") return randfrom(c.intarg(0), 1, c);
            if (name == "fitpar") return fitvalue(fitresult.par, c);
            if (name == "fiterr") return fitvalue(fitresult.err, c);
            break;
        case typereal: {
            const auto& p = plotcoords;
            double r = c.realarg(0);
            if (name == "xframe") return c.setreal(p.plotx0 + (p.plotx1 - p.plotx0) * r);
            if (name == "yframe") return c.setreal(p.ploty0 + (p.ploty1 - p.ploty0) * r);
            break;
        }
        case typetext:
            return textquery(name, c);
    }
    c.fail();
}

void twoargs(std::string_view name, Call& c) {
    if (c.types({typetext, typetext})) {
        if (name == "match") return c.setlogical(wildmatch(c.textarg(0), c.textarg(1)));
        if (name == "indexr") {
            auto at = c.textarg(0).rfind(c.textarg(1));
            return c.setint(at == std::string_view::npos ? 0 : static_cast<std::int32_t>(at + 1));
        }
    }
    if (name == "rand" && c.types({typeint, typeint})) return randfrom(c.intarg(0), c.intarg(1), c);
    c.fail();
}

// if(c, a, b): the chosen argument whole, its type and, for a text, its length.
void choose(Call& c) {
    if (c.type(0) != typeint) return c.fail();
    c.out = c.arg(c.intarg(0) != 0 ? 1 : 2);
}

}  // namespace

void builtinfn(std::string_view name, std::span<const int> slots, int nargs, OperandSlots& s) {
    Call c(s, slots, nargs);
    name = trimright(name);
    if (nargs == 0) return noargs(name, c);
    if ((nargs == 1 || nargs == 2) && (name == "val" || name == "external" || name == "global"))
        return variablevalue(name, c);
    switch (nargs) {
        case 1:
            return onearg(name, c);
        case 2:
            return twoargs(name, c);
        case 3:
            if (name == "if") return choose(c);
            break;
    }
    c.fail();
}

void fromcstr(std::span<char> text) {
    auto end = std::find(text.begin(), text.end(), '\0');
    std::fill(end, text.end(), ' ');
}

void setdeffinder(DefFinder finder) { builtinhooks.finddef = finder; }

int hostid() { return 0; }
