#pragma once
// The check of kept readings. A cache (a plan read from an expression, a value reading kept beside
// a variable's text, a prepared macro line) is kept because deriving its content again is slow; in
// a build with CHECK_CACHES every reuse first compares the key the entry was kept for with the key
// the look-up was asked for, then derives the entry afresh from the key asked for and compares
// the two. Off, checkcaches is false and every check is removed by the compiler; a file's own
// check routine, named then only in a discarded "if constexpr (checkcaches)", is marked
// [[maybe_unused]].

#include <string_view>

#ifdef CHECK_CACHES
constexpr bool checkcaches = true;
extern const std::string_view& looselookup;  // set only by loosenlookup
#else
constexpr bool checkcaches = false;
constexpr std::string_view looselookup{};
#endif

// Ends the program with status 1: 'Internal error: the kept <cache> differs from what it is
// derived from (<detail>).' on standard output, as a fatal message. Called only when checkcaches is
// true and a reuse disagrees with its fresh derivation.
[[noreturn]] void cachefault(std::string_view cache, std::string_view detail);

// In the check build: ends the program through cachefault when a look-up hands back an entry kept
// for another key than the one asked for.
void checkkey(std::string_view cache, std::string_view kept, std::string_view asked);

// A seam for the tests of the check build: from this call on, looselookup names the cache, and
// its look-ups compare less than the whole key, as a faulty look-up would: a "prepared macro line"
// is taken by the line's place alone, also off the plain road, a "parameter specification" by the
// length of its text, an "expression plan" (scalar or vector) by the length of its text. A test so
// shows the check stopping the wrong entry. Nothing sets it back: only a process of its own, such
// as a death test's, calls it. Outside the check build it does nothing, and looselookup stays
// empty.
void loosenlookup(std::string_view cache);
