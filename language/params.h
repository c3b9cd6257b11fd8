#pragma once
// The parameter parser: the words of a statement matched against a specification text; the
// result in partable, read through the accessors.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr int maxparentries = 500;

// The result of the latest parse; entry k at index k-1, valued parameters first, then options.
struct ParTable {
    int nentries = 0;
    int nvalued = 0;
    std::string prefix;               // variable-name prefix for defaults, kept between parses
    std::vector<std::string> names;   // "*" removed
    std::vector<std::string> values;  // value text in normal form (valued entries)
    std::vector<std::int32_t> ints;   // pairs: entry k at 2(k-1), 2(k-1)+1
    std::vector<double> reals;        // pairs as ints
    std::vector<char> given;          // given on the statement or by a variable; option set
};
inline ParTable partable;

// Matches the first count words against the spec and fills partable. Words the spec hands back
// ("*", "**") are moved to the front of words and count becomes their number. Errors are written
// with errormsg; the caller tests msgstate.error.
void parsepars(std::vector<std::string>& words, int& count, std::string_view spec);

// Sets partable.prefix from a command name: the part after the last "/", blanks turned into "_",
// "_" appended; a text holding "=" or a blank text clears it.
void setparprefix(std::string_view text);

// The accessors; a name the last parse did not declare is a fatal error.
std::string_view partext(std::string_view name);
bool pargiven(std::string_view name);
double parreal(std::string_view name);
std::int32_t parint(std::string_view name);
bool paroption(std::string_view name);
void parintpair(std::string_view name, std::int32_t& lo, std::int32_t& hi);
void parrealpair(std::string_view name, double& lo, double& hi);

// 1 saves the table, 2 restores it; any other mode does nothing.
void savepars(int mode);

// The number of the choice of list ("a|b|c", a final "*" asks for completion) that value
// abbreviates; 0 for none, -1 when ambiguous. With the "*" the value becomes the full choice word.
int matchchoice(std::string& value, std::string_view list);
