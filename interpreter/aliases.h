#pragma once
// Aliases: command words with a replacement text, kept in interp.aliastable (interpreter/state.h)
// in ascending order of their names.

#include <span>
#include <string>
#include <string_view>

#include "foundation/words.h"

constexpr int aliasnamelen = 32;
constexpr int aliasgrowth = 10;

// Makes the alias table hold at least n aliases, growing by headroom beyond n (growpair).
void growaliases(int n, int headroom);

// The command alias: without parameters lists the aliases, with two defines the first as an alias
// of the second (replacing an alias of that name); any other number is an error.
void aliascmd(std::span<const Word> params, int n);

// The number (from 1) of the alias whose name is the word (cut to 32 characters, trailing blanks
// ignored); 0 when there is none.
int findalias(std::string_view word);
