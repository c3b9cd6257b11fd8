#include "language/varstore.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <string>

#include "foundation/arrays.h"
#include "foundation/cachecheck.h"
#include "foundation/messages.h"
#include "foundation/textutil.h"
#include "language/constants.h"
#include "language/records.h"

VarStore varrecord;
const VarStore& varstore = varrecord;

namespace {

// Names the index has seen beyond its entries (kept with no entry, so that a name coming back,
// such as a macro level's nparam, finds its place without an allocation) before it starts afresh.
constexpr std::size_t maxidlenames = 4096;

// Counts the writes of names of the store. It only ever grows, also across a reset of the store,
// so that a reading taken before the reset never matches one taken after it.
std::uint64_t namegen = 0;

// Counts the value readings kept, for their tags; it only ever grows, and its readings are told
// from the plans' text constants by the top bit.
std::uint64_t readingserial = 1ull << 63;

// A name ending in "_info" was written; it stays set, also across a reset of the store.
bool infonamewritten = false;

// A plain loop: the texts are at most a reading's few characters, and the library's comparison
// is a call.
bool samechars(std::string_view value, const std::array<char, ValueReading::textlen>& kept) {
    for (std::size_t i = 0; i < value.size(); ++i)
        if (value[i] != kept[i]) return false;
    return true;
}

std::string_view key(int k) { return trimright(varrecord.names[static_cast<std::size_t>(k - 1)]); }

// Forgets the entries from k + 1 up. Their names are still those indexed: a write of a name
// makes the index forget that entry before the name changes.
void forgetabove(int k) {
    auto& x = varrecord.index;
    for (; x.covered > k; --x.covered) {
        auto it = x.newest.find(key(x.covered));
        if (it != x.newest.end()) it->second = x.older[static_cast<std::size_t>(x.covered - 1)];
    }
}

void startafresh() {
    auto& x = varrecord.index;
    x.newest.clear();
    x.covered = 0;
}

// Brings the index to entries 1..count.
void syncindex() {
    auto& x = varrecord.index;
    const int count = std::min(varrecord.count, static_cast<int>(varrecord.names.size()));
    if (x.covered > count) forgetabove(count);
    if (x.covered == count) return;
    if (x.newest.size() > maxidlenames + 2 * static_cast<std::size_t>(count)) startafresh();
    if (x.older.size() < static_cast<std::size_t>(count)) x.older.resize(varrecord.names.size());
    for (; x.covered < count; ++x.covered) {
        const int k = x.covered + 1;
        auto name = key(k);
        auto it = x.newest.find(name);
        if (it == x.newest.end()) it = x.newest.emplace(name, 0).first;
        if (it->second >= k) {  // an entry written unseen: index the store anew
            startafresh();
            syncindex();
            return;
        }
        x.older[static_cast<std::size_t>(k - 1)] = it->second;
        it->second = k;
    }
}

// Called before a name is written: an entry of the store from which the index holds names
// makes the index forget it and the entries above it.
void notewrite(const VarName* at) {
    const auto& names = varrecord.names;
    const std::less<const VarName*> before;
    if (names.empty() || before(at, names.data()) || !before(at, names.data() + names.size()))
        return;
    auto& x = varrecord.index;
    ++namegen;
    const int k = static_cast<int>(at - names.data());
    if (k < x.covered) forgetabove(k);
}

// In the check build: a value given from the reading kept beside its text must have been kept for
// that text, and is compared with the text read afresh. A text left in the value by its tag is the
// slot text cache; any other difference the reading's.
[[maybe_unused]] void checkreading(std::string_view value, const ValueReading& kept,
                                   const Value& v) {
    const std::size_t len = std::min<std::size_t>(kept.len, ValueReading::textlen);
    checkkey("value reading", std::string_view(kept.text.data(), len), value);
    Value fresh;
    parseconst(value, fresh);
    const std::string of = " of \"" + std::string(value) + "\"";
    if (v.type == typetext && fresh.type == typetext && v.intvalue == fresh.intvalue &&
        v.text != fresh.text)
        cachefault("slot text", "another text for the value" + of);
    if (!samevalue(v, fresh)) cachefault("value reading", "another value" + of);
}

// In the check build: the entry that the name index found must bear the name asked for, and is
// compared with a search of the names.
[[maybe_unused]] void checkfound(std::string_view name, int last, int found) {
    const std::string_view wanted = varname(name);
    if (found > 0) checkkey("variable name index", key(found), wanted);
    int k = std::min(last, varrecord.count);
    while (k > 0 && trimright(varrecord.names[static_cast<std::size_t>(k - 1)]) != wanted) --k;
    if (k != found)
        cachefault("variable name index", "entry " + std::to_string(found) + " for \"" +
                                              std::string(wanted) + "\", not " +
                                              std::to_string(std::max(k, 0)));
}

}  // namespace

void VarName::assign(std::string_view name) {
    notewrite(this);
    if (name.ends_with("_info")) infonamewritten = true;
    text.assign(name);
}

bool infonameseen() { return infonamewritten; }

void growvars(int n, int headroom) {
    auto& s = varrecord;
    growpair(s.names, s.values, n, headroom);
    // The readings grow when one is kept (readvariable): a store that only grows costs none.
    if (s.readings.size() > s.names.size()) s.readings.resize(s.names.size());
    // A store left without storage, or shrunk below the index, is indexed afresh.
    if (s.names.size() < static_cast<std::size_t>(s.index.covered)) startafresh();
}

void startvariables() {
    varrecord.count = 0;
    growvars(1, vargrowth);
}

void beginlevelvars(int depth) { varrecord.varbase[depth] = varrecord.count + 1; }

void droplevelvars(int depth) { varrecord.count = varrecord.varbase[depth] - 1; }

void appendvar(std::string_view name, std::string_view value) {
    growvars(varrecord.count + 1, vargrowth);
    const auto k = static_cast<std::size_t>(varrecord.count++);
    varrecord.names[k].assign(varname(name));
    varrecord.values[k].assign(value);
}

void renamevar(int k, std::string_view name) {
    varrecord.names[static_cast<std::size_t>(k - 1)].assign(varname(name));
}

void setvarvalue(int k, std::string_view value) {
    varrecord.values[static_cast<std::size_t>(k - 1)].assign(trimright(value.substr(0, linelen)));
}

void setvarentry(int k, std::string_view name, std::string_view value) {
    renamevar(k, name);
    setvarvalue(k, value);
}

std::string_view varname(std::string_view name) { return trimright(name.substr(0, namelen)); }

int findvar(std::string_view name, int last) {
    if (varrecord.index.covered != varrecord.count) syncindex();
    const auto& x = varrecord.index;
    auto it = x.newest.find(varname(name));
    last = std::min(last, varrecord.count);
    int k = it == x.newest.end() ? 0 : it->second;
    while (k > 0 && k > last) k = x.older[static_cast<std::size_t>(k - 1)];
    if constexpr (checkcaches) checkfound(name, last, k);
    return k;
}

int findvar(std::string_view name) { return findvar(name, varrecord.count); }

std::uint64_t namegeneration() { return namegen; }

ValType readvariable(int k, Value& v) {
    auto& s = varrecord;
    const auto at = static_cast<std::size_t>(k - 1);
    std::string_view value;
    if (k >= 1 && at < s.values.size()) value = s.values[at];
    ValueReading* kept = at < s.readings.size() ? &s.readings[at] : nullptr;
    const bool fits = value.size() <= ValueReading::textlen;
    if (kept && fits && kept->len == value.size() && samechars(value, kept->text)) {
        switch (kept->type) {
            case typeint:
                v.intvalue = kept->intvalue;
                break;
            case typereal:
                v.realvalue = kept->realvalue;
                break;
            case typecplx:
                v.cplxvalue = kept->cplxvalue;
                break;
            default: {
                const auto len = static_cast<std::size_t>(kept->intvalue);
                if (v.tag != kept->tag) {
                    std::copy_n(kept->chars.begin(), len, v.text.begin());
                    std::fill(v.text.begin() + static_cast<std::ptrdiff_t>(len), v.text.end(), ' ');
                    v.tag = kept->tag;
                }
                v.intvalue = kept->intvalue;
            }
        }
        v.type = kept->type;
        if constexpr (checkcaches) checkreading(value, *kept, v);
        return v.type;
    }
    const ValType type = parseconst(value, v);
    if (!fits || type < typeint || type > typetext || at >= s.values.size()) return type;
    if (!kept) {
        s.readings.resize(s.values.size());
        kept = &s.readings[at];
    }
    std::copy(value.begin(), value.end(), kept->text.begin());
    kept->len = static_cast<std::uint8_t>(value.size());
    kept->type = type;
    kept->intvalue = v.intvalue;
    kept->realvalue = v.realvalue;
    kept->cplxvalue = v.cplxvalue;
    kept->tag = ++readingserial;
    if (type == typetext) {
        // A quoted value is longer than its text, so the text fits beside it.
        std::copy_n(v.text.begin(), v.intvalue, kept->chars.begin());
        v.tag = kept->tag;
    }
    return type;
}

int globalcount() {
    if (execstate.depth <= topdepth) return varrecord.count;
    return varrecord.varbase[topdepth + 1] - 1;
}

bool nullvalue(std::string_view value) { return trimright(value) == "NULL"; }

std::size_t itemend(std::string_view list, std::size_t from) {
    bool quoted = false;
    for (std::size_t i = from; i < list.size(); ++i) {
        if (list[i] == '\'') quoted = !quoted;
        if (list[i] == ',' && !quoted) return i;
    }
    return list.size();
}

void getvar(std::string_view name, std::string& value) {
    int k = findvar(name);
    if (k == 0)
        value.clear();
    else
        value = varrecord.values[static_cast<std::size_t>(k - 1)];
}
