#pragma once
// The variables of the command language: parallel names and values, entry k at index k-1, the
// newest last. Every search runs from the count down, so the newest definition of a name wins;
// inside a macro the entries from varstore.varbase[depth] up are the level's local variables.
//
// A value is a list of items separated by commas; a single quote switches between outside and
// inside a quoted stretch, and only commas outside separate. A blank value and "NULL" have no
// items.
//
// Searches go through a name index, so that finding a name does not grow with the number of
// variables. The index learns the entries the count has added when it is next searched and
// forgets those the count has cut; a name is written only through VarName, which makes the index
// forget the entries from the written one up.

#include <array>
#include <complex>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/execstate.h"
#include "language/values.h"

// The name of a variable entry. Every write (assign, or an assignment of a text or another
// name) tells the store first, so that the name index never holds a name the entry no longer has.
// A name is copied, never moved from: a move would change its source unseen.
class VarName {
public:
    VarName() = default;
    VarName(const VarName&) = default;
    VarName& operator=(const VarName& other) {
        assign(other.text);
        return *this;
    }
    VarName& operator=(std::string_view name) {
        assign(name);
        return *this;
    }
    void assign(std::string_view name);

    operator std::string_view() const { return text; }
    friend bool operator==(const VarName& name, std::string_view other) {
        return name.text == other;
    }

private:
    std::string text;
};

// A value read as a constant, kept beside the variable's text: it stands for the value as long as
// the text is the one it was read from, so that a number, or a short text, is not read again from
// an unchanged text. Every write of a value changes the text and so leaves the kept reading behind.
struct ValueReading {
    static constexpr std::size_t textlen = 23;  // longer values are read every time
    std::array<char, textlen> text{};           // the value text read
    std::uint8_t len = 0xff;                    // its length; none kept when above textlen
    ValType type = typefail;
    std::int32_t intvalue = 0;  // an integer, or the length of a text
    double realvalue = 0.0;
    std::complex<double> cplxvalue;
    std::array<char, textlen> chars{};  // a text without its quotes
    std::uint64_t tag = 0;              // names this reading among all readings ever kept
};

struct NameHash {
    using is_transparent = void;
    // FNV-1a: names are short, and a hash of a few steps per character beats a general one.
    std::size_t operator()(std::string_view name) const {
        std::uint64_t h = 14695981039346656037ull;
        for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        return static_cast<std::size_t>(h);
    }
};
// The entries of the store by name: for every name among entries 1..covered its newest entry, and
// for every entry the next older one of the same name.
struct VarIndex {
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> newest;  // 0: no entry now
    std::vector<int> older;  // entry k at k-1: the next older entry of its name, 0 for none
    int covered = 0;         // entries 1..covered are indexed
};

struct VarStore {
    int count = 0;                       // entries in use
    std::vector<VarName> names;          // at most 32 characters, kept without trailing blanks
    std::vector<std::string> values;     // at most 1000 characters, kept without trailing
                                         // blanks; "NULL" means defined without a value
    std::vector<ValueReading> readings;  // beside the values: their last reading as a constant;
                                         // grown when a reading is kept
    DepthTable<int> varbase{};  // index of the first variable of the macro level at each depth
                                // 11..30; the entry of depth 11 ends the global variables
    VarIndex index;             // declared last: a copy of the store takes it last
};
extern const VarStore& varstore;  // read only: the language layer writes varrecord (records.h)
constexpr int vargrowth = 20;     // headroom of the store's growth

// Makes the store hold at least n entries, growing by headroom beyond n; keeps the contents.
void growvars(int n, int headroom);

// The store of the executor's start: empty, with room for its first variables.
void startvariables();

// The macro level entered at the depth begins its variables after the last one.
void beginlevelvars(int depth);

// The variables of the levels from the depth up disappear.
void droplevelvars(int depth);

// Appends a variable (name cut to a variable name) with the value, the store growing as needed.
void appendvar(std::string_view name, std::string_view value);

// Renames variable k (from 1), keeping its value.
void renamevar(int k, std::string_view name);

// Gives variable k (from 1) the value (cut to linelen characters, without trailing blanks), and
// with setvarentry the name too.
void setvarvalue(int k, std::string_view value);
void setvarentry(int k, std::string_view name, std::string_view value);

// The name as the store keeps it: without trailing blanks and cut to 32 characters. Every lookup
// and every new entry goes through it, so a long name is never stored twice.
std::string_view varname(std::string_view name);

// The index (from 1) of the newest of entries 1..last whose name equals varname(name); 0 when none.
int findvar(std::string_view name, int last);
int findvar(std::string_view name);  // over all entries

// False while no name ending in "_info" was ever written to the store: until then no command
// can find a variable giving its info option, and the search for one is left out.
bool infonameseen();

// A number that changes with every write of a name of the store: two equal readings at the same
// count mean that every name search gives what it gave before.
std::uint64_t namegeneration();

// Reads the value of entry k (from 1) as a constant, as parseconst does, through the reading kept
// beside an unchanged text. A text reading whose tag v has is not written again; v's tag is then
// that of the text written, 0 for any other.
ValType readvariable(int k, Value& v);

// The entries of the global section: all at the top level, those below the first macro level's
// variables inside a macro.
int globalcount();

// True when the value text means "defined without a value".
bool nullvalue(std::string_view value);

// The position (from 0) of the comma that ends the list item beginning at from, or the size of the
// list when the item is the last one. The item begins outside quotes.
std::size_t itemend(std::string_view list, std::size_t from);

// The value text of the newest variable of the name; blank when there is none.
void getvar(std::string_view name, std::string& value);
