#pragma once
// The check of kept readings. A cache (a plan read from an expression, a value reading kept beside
// a variable's text, a prepared macro line) is kept because deriving its content again is slow; in a
// build with CHECK_CACHES every reuse also derives it afresh and compares the two. Off, checkcaches
// is false and every check is removed by the compiler.

#include <string_view>

#ifdef CHECK_CACHES
constexpr bool checkcaches = true;
#else
constexpr bool checkcaches = false;
#endif

// Ends the program with status 1: 'Internal error: the kept <cache> differs from what it is
// derived from (<detail>).' on standard output, as a fatal message. Called only when checkcaches is
// true and a reuse disagrees with its fresh derivation.
[[noreturn]] void cachefault(std::string_view cache, std::string_view detail);
