#pragma once
// Information levels of the terminal and the protocol file, set by name: none, minimal, normal,
// full, debug (1 to 5); the upper-case names also lock a level when given through the variable
// info.

#include <array>
#include <string>
#include <string_view>

constexpr int infonone = 1;
constexpr int infominimal = 2;
constexpr int infonormal = 3;
constexpr int infofull = 4;
constexpr int infodebug = 5;
constexpr int infolock = 5;  // distance from a level's name to its locking name in infonames

// Entry i (from 1) names level i, entries 6..10 the locking names of levels 1..5.
constexpr std::array<std::string_view, 10> infonames = {
    "none", "minimal", "normal", "full", "debug", "NONE", "MINIMAL", "NORMAL", "FULL", "DEBUG"};

// The entry (from 1) of infonames that the name or a unique beginning of it stands for;
// 0 when it matches none, -1 when it is ambiguous or empty.
int findinfoname(std::string_view name);

// Sets the terminal and protocol levels from a name or a pair "screen,protocol" and writes the
// canonical form back into text. Mode 1 (the variable info) lets upper-case names lock a level;
// mode 0 (a statement's option) does not; a negative mode resets both to normal and unlocks them.
// A wrong name is the error "Illegal information level ..." and changes nothing.
void setinfolevel(std::string& text, int mode);

// The levels now in force become the ones every statement starts with (the variable info).
void saveinfolevels();

// The larger of the terminal and protocol levels.
int maxinfolevel();
