#pragma once
// The executor's records that the foundation and the language layer read. They are declared here,
// low in the library graph, and filled by the executor; the lower layers only read them, apart from
// the few fields the comments name.

#include <array>
#include <string>
#include <string_view>
#include <vector>

constexpr int topdepth = 10;  // input depth of the top level (queue and standard input)
constexpr int maxdepth = 30;  // deepest macro level: depths 11 to 30
constexpr int maxpars = 500;  // parameters of one statement

// Per-depth tables are indexed by the depth itself (10..maxdepth); entries below 10 are unused.
template <class T>
using DepthTable = std::array<T, maxdepth + 1>;

struct ExecState {
    int depth = topdepth;               // current input depth
    DepthTable<std::string> macroname;  // name of the macro level running at each depth
    DepthTable<int> varbase{};          // first variable index of the level at depths 11..30
    DepthTable<int>
        unitdepth{};    // output unit in force per depth; negative for a one-statement redirection
    int parlevel = 0;   // loop level of the active parallel loop, 0 for none
    int worker = 0;     // worker number in a parallel loop, 0 for the master
    int irank = 0;      // rank in a parallel loop
    int workerpid = 0;  // process id reported by getpid when above 0
    std::string macroext;   // macro file extension (32 characters), set by the host
    bool safemode = false;  // set by the statement safe, never cleared
    std::string safedir;    // directory under which restricted names may lie (200 characters)
    char escape = '\\';     // escape character of the quoting step
    std::vector<std::string> macrolines;  // lines of all open macro levels and called definitions
    int iflevel = 0;                      // if nesting level
    std::vector<char> ifstack;            // branch state per if level, 1 true, 0 false
};
inline ExecState execstate;

// The executor's settings, mirrored by the special variables echo, timing, digits and prompt.
struct Settings {
    int echo = 0;  // 0 default, 1 off, 2 on, 3 full, 4 large; negative when locked
    double timing =
        double(1.0e20f);  // CPU seconds above which a command's timing is shown; this means off
    int digits = 6;       // significant digits of reals written as text, 1 to 15
    std::string prompt;   // printed before a line is read from standard input (100 characters)
};
inline Settings settings;

// One mask character per character of the statement being run: 'E' escaped, 'e' quoted, blank
// elsewhere.
inline std::string quotemask;

struct AliasTable {
    std::vector<std::string> names;  // 32 characters each
    std::vector<std::string> texts;  // 1000 characters each, same extent as names
    int count = 0;
};
inline AliasTable aliastable;

// User-defined commands and subroutines; definition k sits at index k-1.
struct DefTable {
    int count = 0;                   // number of definitions
    std::vector<std::string> names;  // the command word of each definition
    std::vector<int>
        starts;  // first line of each definition in lines; element count+1 is the next free line
    std::vector<int> kinds;              // a further integer per definition, kept by the executor
    std::vector<std::string> sources;    // name of the macro that defined each one
    std::vector<std::string> lines;      // the definition lines
    std::vector<std::string> recording;  // lines of the definition being recorded
};
inline DefTable deftable;

// Host protocol between plotmain and the executor.
inline int hostmode = 0;
inline std::string hostline;               // command word handed back to the host
inline std::vector<std::string> hostpars;  // its parameters (maxpars texts of 1000 characters)
inline int hostnpar = 0;
inline std::vector<std::string> hostqueue;  // statements waiting to run; element 1 runs next

// The number (from 1) of the newest definition whose name equals name, trailing blanks ignored; 0
// when none.
int finddef(std::string_view name);

// The host identifier: always 0.
int hostid();

// Puts every record above back to its state at program start. The records are the executor's;
// until the executor has its own reset (which is to call this one), the tests of the lower layers
// reset them through this routine.
void resetexecrecords();
