#pragma once
// The steps of the plot command that take the list data's coordinates: set, which also switches
// list mode, and the drawing subcommands in their normal and list forms. Only the plot command
// calls them, after its echo and its list evaluation, each as the routine of its subcommand.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/words.h"
#include "language/evalcontext.h"

// The values of the statement's words over the rows of the list data: cols[i] holds word i over
// rows rows, either a column of the list data itself (a word that names one) or a column of
// store. Empty when the words were not evaluated.
struct ArgTable {
    int rows = 0;
    std::vector<std::span<const double>> cols;
    std::vector<double> store;
};

// The routine of a subcommand: its full name, the first count of words (what the parses before
// it passed back; its own parses compact them and rewrite count) and their values over the list
// rows when the plot command evaluated them. Its parses evaluate in ev.
using SubRun = void (*)(EvalContext& ev, std::string_view name, std::span<Word> words, int& count,
                        const ArgTable& args);

// The error 'Illegal expression "word".' of a word without its trailing blanks.
void illegalexpression(std::string_view word);

// set: the four parses and the parameters given in each.
void setcmd(EvalContext& ev, std::string_view name, std::span<Word> words, int& count,
            const ArgTable& args);

// line, polygon, curve, shape, spline and longspline, joined as the join type says (lines.h).
void coordcmd(EvalContext& ev, int jointype, std::span<Word> words, int count,
              const ArgTable& args);

// dot, square, caro, plus, cross and triangle: the name is the mark type.
void markcmd(EvalContext& ev, std::string_view name, std::span<Word> words, int& count,
             const ArgTable& args);

void rectcmd(EvalContext& ev, std::string_view name, std::span<Word> words, int& count,
             const ArgTable& args);
void arccmd(EvalContext& ev, std::string_view name, std::span<Word> words, int& count,
            const ArgTable& args);
void errorbarcmd(EvalContext& ev, std::string_view name, std::span<Word> words, int& count,
                 const ArgTable& args);
