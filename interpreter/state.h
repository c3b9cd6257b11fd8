#pragma once
// The interpreter's own records: the executor's state beyond what the lower layers read
// (foundation/execrecord.h), with the alias and definition tables and the host queue. The
// statement being run is not among them: it travels the road as a parameter (statement.h). Only
// the interpreter's files include this header; resetinterpreter puts all of it back to its start.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/execrecord.h"
#include "foundation/words.h"
#include "language/evalcontext.h"

// Rewritings of a statement (alias expansions, history recalls and corrections) that may lead
// to one statement, counted in interp.aliasgen: a statement that reaches itself again through
// its own rewriting stops there.
constexpr int maxaliasgen = 100;

struct AliasTable {
    std::vector<std::string> names;  // 32 characters each
    std::vector<std::string> texts;  // 1000 characters each, same extent as names
    int count = 0;
};

// User-defined commands and subroutines; definition k sits at index k-1. All commands come
// first, then the subroutines in the order of their depths, so that leaving a level drops the
// subroutines it made from the end.
struct DefTable {
    int count = 0;                   // number of definitions
    std::vector<std::string> names;  // the command word of each definition
    std::vector<int> starts{1};      // line (from 1) of lines where each definition begins; element
                                     // count+1 is the next free line
    std::vector<int> kinds;  // depth at which each was made: 10 (topdepth) for a command, which
                             // stays, the depth of the defining macro level for a subroutine
    std::vector<std::string> sources;  // name of the macro that defined each one
    std::vector<std::string> lines;    // the lines of each definition: a header "parameter ..."
                                       // when it names its arguments, then its body
    int nlines = 0;  // lines of the definition being recorded, which follow the last one
};

// What a macro line becomes on the statement road before its words run, as far as that depends on
// the line and the escape character alone.
enum class LineForm : char {
    road,   // the whole road runs each time: a continuation, a block comment, a label, a ";", a
            // reference, an error to report or no words
    empty,  // a comment or a blank line: nothing runs
    words,  // quoting taken off and split into words, with nothing to substitute
};

// The prepared form of a macro line. A line read again (each pass of a loop) while nothing is
// recorded, commented out, passed over or asked starts from it instead of being prepared anew, as
// long as it is the same line with the same escape character.
struct PreparedLine {
    std::string source;  // the macro line it was prepared from
    bool valid = false;  // a prepared form is kept
    char escape = 0;     // the escape character it was prepared with
    LineForm form = LineForm::road;
    std::string text;  // for words: the statement's text, mask and words at the split
    std::string mask;
    std::vector<Word> words;
    int nwords = 0;
};

struct Interp {
    // Input and macro levels.
    DepthTable<std::string> pending;      // statements waiting at each depth: the rest after a ";"
    std::vector<std::string> macrolines;  // lines of all open macro levels and called definitions
    std::vector<PreparedLine> prepared;   // beside macrolines: their prepared forms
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
    char escape = '\\';         // escape character of the quoting step
    bool blockcomment = false;  // inside a /* ... */ comment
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
    bool gotoactive = false;           // a goto is searching its label
    std::string gotolabel;             // the label it searches (32 characters)
    int gotonest = 0;  // definition blocks opened since; labels inside them do not count

    // Output and the host's limits.
    bool echoback = false;  // echo the statement when its word is handed back
    int echounit = 0;       // output unit of the echo line
    int maxpar = 0;         // the parameter limit of the host's first call

    // Guards of the statement road.
    int aliasgen = 0;              // alias expansions and recalls that led to the statement
    DepthTable<int> pendinggen{};  // the same for the pending text of each depth
    int recoverydepth = 0;         // depth whose error action runs, 0 once a line is read again

    // Clocks.
    bool firstcall = true;  // the next call below hostmode 1 initialises
    double cpustart = 0;    // CPU seconds at the first call
    double cpumark = 0;     // CPU seconds at the last hand-back

    AliasTable aliastable;
    DefTable deftable;
    std::vector<std::string> hostqueue;  // statements waiting to run; element 1 runs next

    EvalContext eval;  // the statements' evaluations: the executor hands it down the road to
                       // every command that evaluates
};
inline Interp interp;
