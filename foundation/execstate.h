#pragma once
// The executor's record as the lower layers see it: the input depth, the macro level's name,
// the parallel-loop state, safe mode and the macro extension. The interpreter owns and writes
// it (foundation/execrecord.h); here it is read only, so that no layer below the interpreter can
// write it.

#include <array>
#include <string>

constexpr int topdepth = 10;  // input depth of the top level (queue and standard input)
constexpr int maxdepth = 30;  // deepest macro level: depths 11 to 30
constexpr int maxpars = 500;  // parameters of one statement

// Per-depth tables are indexed by the depth itself (10..maxdepth); entries below 10 are unused.
template <class T>
using DepthTable = std::array<T, maxdepth + 1>;

struct ExecState {
    int depth = topdepth;               // current input depth; negative only while exit leaves
    DepthTable<std::string> macroname;  // name of the macro level running at each depth
    int parlevel = 0;                   // loop level of the active parallel loop, 0 for none
    int worker = 0;                     // worker number in a parallel loop, 0 for the master
    int irank = 0;                      // rank in a parallel loop
    int workerpid = 0;                  // process id reported by getpid when above 0
    bool safemode = false;              // set by the statement safe, never cleared
    std::string safedir;   // directory under which restricted names may lie (200 characters)
    std::string macroext;  // macro file extension (32 characters), set by the host
};

// The record, read only.
extern const ExecState& execstate;
