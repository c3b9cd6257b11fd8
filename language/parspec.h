#pragma once
// The parameter parser's own records: the specification texts read so far, each kept in the
// form the parser works from, and the copy of the table that savepars keeps. Only the language's
// files include this header (and the benchmarks); cmake/checklayers.sh refuses it anywhere else.

#include <cstdint>
#include <string>
#include <vector>

// What a valued parameter accepts, by its type part.
enum class ParType {
    blankonly,  // empty type: only a blank value
    anytext,    // "*"
    filename,   // "@f", with an optional default extension
    intrange,   // "@ii"
    intvalue,   // "@i"
    realrange,  // "@rr"
    realvalue,  // "@r"
    choice,     // anything else: choices separated by "|"
};

// One entry of a specification as the parser copies it into partable, with the type read.
struct SpecEntry {
    std::string name;  // "*" removed, at most 32 characters
    int minabbrev = 0;
    bool option = false;
    int group = 0;  // options: index (from 1) of the group's first option
    std::string typespec;
    std::string deflt;  // "@_" turned into blanks
    bool bareword = false;
    bool required = false;
    ParType type = ParType::blankonly;
    // Bounds of the numeric types; a bound that is not a decimal number is kept in badbound.
    bool haslower = false, lowerincl = false, hasupper = false, upperincl = false;
    std::int32_t intlower = 0, intupper = 0;
    double reallower = 0.0, realupper = 0.0;
    std::string badbound;
    // File names: the extension, or the piece put before the value text of entry extfrom
    // (a "$" reference); extfrom -1 when the "$" names no earlier parameter.
    std::string extension;
    int extfrom = 0;
    // An "@i" or "@r" default that is a decimal constant, evaluated once; the normal form of a
    // real one as written last, and the digits it was written with (0 before).
    bool constdefault = false;
    std::int32_t defint = 0;
    double defreal = 0.0;
    std::string deftext;
    int deftextdigits = 0;
};

// A specification text in the form the parser works from.
struct ParSpec {
    std::string text;        // the text as given (cut to 1000 characters): the key
    bool hasprefix = false;  // the text sets the variable-name prefix
    std::string prefix;      // the part before ":" handed to setparprefix
    bool passback = false;   // "*" or "**": words no entry takes come back
    bool passnamed = false;  // "**": so do name=value words of unknown names
    int limit = 0;  // words 1..limit may fill valued entries by position: all of them, or those
                    // declared before the last "*" or "**"
    int nvalued = 0;
    bool toomany = false;            // more than maxparentries entries
    std::vector<SpecEntry> entries;  // valued parameters first, then options
};

constexpr std::size_t maxcachedspecs = 64;

struct SpecCache {
    std::vector<ParSpec> specs;
    std::size_t next = 0;  // the slot a new text replaces once the cache is full
};
inline SpecCache speccache;

// Empties the cache, so that every specification is read anew at its next parse (the benchmark
// of the uncached parse does so before each).
void clearspeccache();

// The copy of partable kept by savepars: counts, prefix, and per entry the names, values,
// numbers and given flags.
struct SavedPars {
    int nentries = 0;
    int nvalued = 0;
    std::string prefix;
    std::vector<std::string> names;
    std::vector<std::string> values;
    std::vector<std::int32_t> ints;
    std::vector<double> reals;
    std::vector<char> given;
    std::vector<char> groupgiven;
};
inline SavedPars savedpars;
