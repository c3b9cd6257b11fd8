#pragma once
// The variables of the command language: parallel names and values, entry k at index k-1, the
// newest last. Every search runs from the count down, so the newest definition of a name wins;
// inside a macro the entries from varstore.varbase[depth] up are the level's local variables.
//
// A value is a list of items separated by commas; a single quote switches between outside and
// inside a quoted stretch, and only commas outside separate. A blank value and "NULL" have no
// items.

#include <string>
#include <string_view>
#include <vector>

#include "foundation/execstate.h"

struct VarStore {
    int count = 0;                    // entries in use
    std::vector<std::string> names;   // at most 32 characters, kept without trailing blanks
    std::vector<std::string> values;  // at most 1000 characters, kept without trailing blanks;
                                      // "NULL" means defined without a value
    DepthTable<int> varbase{};  // index of the first variable of the macro level at each depth
                                // 11..30; the entry of depth 11 ends the global variables
};
inline VarStore varstore;
constexpr int vargrowth = 20;  // headroom of the store's growth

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
