#pragma once
// The parameter parser: the words of a statement matched against a specification text; the
// result in partable, read through the accessors.
//
// A specification ("parspec") is an optional prefix ending in ":", then blank-separated tokens:
// "*" hands the words no entry takes back to the caller, "**" also hands back name=value words
// of unknown names; a token without "=" is a group of options separated by "|"; a token
// name=type=default declares a valued parameter ("==" after the name: the bare name is an
// ordinary word; no default: required). A "*" in a name marks its shortest abbreviation, a
// leading "*" makes it positional only. Types: empty (blank only), "*" (any text), "@f" (a file
// name, optionally with a default extension), "@i", "@ii", "@r", "@rr" (integer or real
// expression, or a range "a..b", with bounds such as "0<@i" or "0.0<@r<=1.0"), otherwise a
// choice list "a|b|c".

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/words.h"
#include "language/parvalues.h"

constexpr int maxparentries = 500;      // entries of one specification
constexpr int positionalonly = 100000;  // minimum abbreviation of a name that cannot be typed

// The result of the latest parse; entry k at index k-1, valued parameters 1..nvalued first, then
// the options. The per-entry vectors hold at least nentries elements; elements beyond nentries are
// left over from earlier parses and mean nothing.
struct ParTable {
    int nentries = 0;
    int nvalued = 0;
    std::string prefix;                 // variable-name prefix for defaults, kept between parses
    std::vector<std::string> names;     // "*" removed, at most 32 characters
    std::vector<std::string> values;    // valued entries: value text in normal form; the
                                        // default when not given
    std::vector<std::int32_t> ints;     // pairs: entry k at 2(k-1), 2(k-1)+1 ("@i", "@ii", choice)
    std::vector<double> reals;          // pairs as ints ("@r", "@rr")
    std::vector<char> given;            // given on the statement or by a variable; option set
    std::vector<int> group;             // options: index (from 1) of the first option of the group
    std::vector<char> groupgiven;       // at a group's first option: some option of it is set
    std::vector<std::string> typespec;  // valued entries: the type part of the token
    std::vector<std::string> defaults;  // valued entries: the default, "@_" turned into blanks
    std::vector<char> bareword;         // valued entries: "==" (the bare name is an ordinary word)
    std::vector<char> required;         // valued entries: the token has no default
    std::vector<int> minabbrev;         // fewest characters that name the entry; 0 any,
                                        // positionalonly never
};
extern const ParTable& partable;  // read only: the parser writes parrecord (records.h)

// Matches the first count words against the spec and fills partable. Words the spec hands back
// ("*", "**") are moved to the front of words, in their order, and count becomes their number;
// the words behind them are left in any order. Errors are written with errormsg and end the
// parse; the caller tests msgstate.error (table, words and count then mean nothing). Values and
// defaults are evaluated in ev.
void parsepars(EvalContext& ev, std::span<Word> words, int& count, std::string_view spec);

// Sets partable.prefix from a command name: the part after the last "/", blanks turned into "_",
// "_" appended ("plot set" gives plot_set_); a text holding "=" or a blank text clears it.
void setparprefix(std::string_view text);

// The accessors look the name up exactly (trailing blanks ignored) among the valued entries of
// the last parse (paroption: among its options), the last declared first. A name the last parse
// did not declare is a fault of the caller: the fatal message "Illegal parameter" (paroption:
// "Illegal option") ends the program.
std::string_view partext(std::string_view name);  // the value text; valid until the next parse
bool pargiven(std::string_view name);
double parreal(std::string_view name);       // the value of "@r", the lower end of "@rr"
std::int32_t parint(std::string_view name);  // the value of "@i", the lower end of "@ii", or
                                             // the number (from 1) of the choice
bool paroption(std::string_view name);
void parintpair(std::string_view name, std::int32_t& lo, std::int32_t& hi);
void parrealpair(std::string_view name, double& lo, double& hi);

// Mode 1 saves the table (a second save replaces the first), mode 2 restores the names, values,
// numbers, given flags, counts and prefix saved; any other mode does nothing.
void savepars(int mode);
