#pragma once
// The value helpers of the parameter parser: names and choice words matched by abbreviation,
// integer and real ranges, default file extensions and option values from expressions.
// Trailing blanks of every text are ignored; case counts.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "language/evalcontext.h"

// The index (from 1) of the name among names 1..count that the word abbreviates: the only name
// beginning with the word, or a name equal to it that no two longer ones came before; 0 for
// none, -1 when ambiguous. Only the first 32 characters of the word count.
int matchabbrev(std::string_view word, std::span<const std::string> names, int count);

// The number (from 1) of the choice of list ("a|b|c") that value abbreviates: the first choice
// beginning with it, unless it only begins that choice and another later one (-1, ambiguous);
// 0 for none, also for a value holding "|". A blank value is the first choice of a list of
// one. A list ending in "*" also replaces the value by the full choice word.
int matchchoice(std::string& value, std::string_view list);

// The number of the choice as matchchoice finds it, with the choice word (a view into list) in
// choice; the list's final "*" is ignored.
int findchoice(std::string_view value, std::string_view list, std::string_view& choice);

// Reads an integer range: "a..b", "a-b", a single integer expression, "*" (lo and hi unchanged),
// or "a.." and "..b", which leave the other end unchanged. lo and hi come in as the outer limits.
// Returns false when an end cannot be evaluated, the range is reversed or leaves the limits;
// lo and hi then hold what was read so far.
bool intrange(EvalContext& ev, std::string_view text, std::int32_t& lo, std::int32_t& hi);

// As intrange with real expressions; only ".." separates.
bool realrange(EvalContext& ev, std::string_view text, double& lo, double& hi);

// Left-adjusts the file name and appends the extension when its last part (after the last "/")
// holds no extension's first character. A final "|" is removed and stops the extension; a blank
// name and "*" stay as they are. The result is cut to 1000 characters.
void defaultext(std::string& name, std::string_view ext);

// True when the text is an integer expression that is not 0; failed is set when the text does
// not give an integer (the result is then false).
bool nonzeroexpr(EvalContext& ev, std::string_view text, bool& failed);
