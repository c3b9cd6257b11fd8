#pragma once
// The variables of the command language: parallel names and values, entry k at index k-1, the
// newest last. Every search runs from the count down, so the newest definition of a name wins;
// inside a macro the entries from execstate.varbase[depth] up are the level's local variables.

#include <string>
#include <string_view>
#include <vector>

struct VarStore {
    int count = 0;                    // entries in use
    std::vector<std::string> names;   // at most 32 characters, kept without trailing blanks
    std::vector<std::string> values;  // at most 1000 characters; "NULL" means defined without a value
};
inline VarStore varstore;  // written by the variable routines, the executor's levels and statements

constexpr int vargrowth = 20;  // headroom of the store's growth

// Makes the store hold at least n entries, growing by headroom beyond n; keeps the contents.
void growvars(int n, int headroom);

// The value text of the newest variable of the name; blank when there is none.
void getvar(std::string_view name, std::string& value);
