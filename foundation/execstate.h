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

// Where a word of the statement stands: its first position (from 0), its length and whether any
// of its characters was quoted or escaped.
struct WordSpan {
    int start = 0;
    int len = 0;
    bool quoted = false;
};

struct ExecState {
    // Input and macro levels.
    int depth = topdepth;                 // current input depth; negative only while exit leaves
    DepthTable<std::string> macroname;    // name of the macro level running at each depth
    DepthTable<std::string> pending;      // statements waiting at each depth: the rest after a ";"
    std::vector<std::string> macrolines;  // lines of all open macro levels and called definitions
    DepthTable<int> lastline{};     // index (from 1) in macrolines of the last line of each depth;
                                    // the lines of depth d follow lastline[d-1]; 9 and 10 stay 0
    DepthTable<int> linecounter{};  // lines of each depth already taken
    bool initpending = false;       // the initialisation macro is still to be started
    std::string initmacro;          // its name as the host gave it
    std::string helpdir;            // the host's help directory

    // A pending ask statement.
    bool askmode = false;
    std::vector<std::string> askvars;  // the variables its answer goes to
    int askcount = 0;

    // Statement preparation.
    char escape = '\\';                 // escape character of the quoting step
    std::string statement;              // the statement being prepared; its size is its length
    std::string workline;               // the line just read; the statement before unquoting
    int wordlen = 0;                    // length of the command word in hostline
    bool wordquoted = false;            // the command word holds a quoted or escaped character
    bool blockcomment = false;          // inside a /* ... */ comment
    std::array<bool, 256> identchar{};  // characters of a label: digits, letters and "_"
    bool atstart = false;    // a level was entered and only parameter and var statements ran since
    bool recording = false;  // a command or subroutine definition is being recorded

    // Control flow.
    int iflevel = 0;                 // if nesting level
    int ifskip = 0;                  // open if blocks counted from the one whose branch is skipped
    std::vector<char> ifstack;       // branch state per if level, 1 true, 0 false
    DepthTable<int> entryiflevel{};  // iflevel when each depth was entered
    int looplevel = 0;               // open loops
    int breakskip = 0;               // loop bodies being passed over
    DepthTable<int> entrylooplevel{};  // looplevel when each depth was entered
    int parlevel = 0;                  // loop level of the active parallel loop, 0 for none
    int worker = 0;                    // worker number in a parallel loop, 0 for the master
    int irank = 0;                     // rank in a parallel loop
    int workerpid = 0;                 // process id reported by getpid when above 0
    bool gotoactive = false;           // a goto is searching its label
    std::string gotolabel;             // the label it searches (32 characters)
    int gotonest = 0;  // definition blocks opened since; labels inside them do not count

    // Scoping, output and modes.
    DepthTable<int> varbase{};  // first variable index of the level at depths 11..30
    DepthTable<int>
        unitdepth{};  // output unit in force per depth; negative for a one-statement redirection
    bool echoback = false;    // echo the statement when its word is handed back
    int echounit = 0;         // output unit of the echo line
    bool safemode = false;    // set by the statement safe, never cleared
    std::string safedir;      // directory under which restricted names may lie (200 characters)
    std::string macroext;     // macro file extension (32 characters), set by the host
    int maxpar = 0;           // the parameter limit of the host's first call
    std::vector<int> parlen;  // length of each parameter in hostpars

    // Guards of the statement road.
    std::vector<WordSpan> wordspans;  // the words of the statement, the command word first
    int aliasgen = 0;                 // alias expansions and recalls that led to the statement
    DepthTable<int> pendinggen{};     // the same for the pending text of each depth
    int recoverydepth = 0;            // depth whose error action runs, 0 once a line is read again

    // Clocks.
    bool firstcall = true;  // the next call below hostmode 1 initialises
    double cpustart = 0;    // CPU seconds at the first call
    double cpumark = 0;     // CPU seconds at the last hand-back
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

// User-defined commands and subroutines; definition k sits at index k-1. All commands come
// first, then the subroutines in the order of their depths, so that leaving a level drops the
// subroutines it made from the end.
struct DefTable {
    int count = 0;                   // number of definitions
    std::vector<std::string> names;  // the command word of each definition
    std::vector<int> starts;         // line (from 1) of lines where each definition begins; element
                                     // count+1 is the next free line
    std::vector<int> kinds;  // depth at which each was made: 10 (topdepth) for a command, which
                             // stays, the depth of the defining macro level for a subroutine
    std::vector<std::string> sources;  // name of the macro that defined each one
    std::vector<std::string> lines;    // the lines of each definition: a header "parameter ..."
                                       // when it names its arguments, then its body
    int nlines = 0;  // lines of the definition being recorded, which follow the last one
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
// its reset, resetinterpreter, calls this one, and the tests of the lower layers call it directly.
void resetexecrecords();
