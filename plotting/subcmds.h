#pragma once
// The steps of the plot command that take the list data's coordinates: set, which also switches
// list mode, and the drawing subcommands in their normal and list forms. Only the plot command
// calls them, after its echo and its list evaluation.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/words.h"

// The values of the statement's words over the rows of the list data: cols[i] holds word i over
// rows rows, either a column of the list data itself (a word that names one) or a column of
// store. Empty when the words were not evaluated.
struct ArgTable {
    int rows = 0;
    std::vector<std::span<const double>> cols;
    std::vector<double> store;
};

// set: the four parses and the parameters given in each.
void setcmd(std::span<Word> words, int& count);

// line, polygon, curve, shape, spline and longspline, with their join type.
void coordcmd(int jointype, std::span<Word> words, int count, const ArgTable& args);

// dot, square, caro, plus, cross and triangle.
void markcmd(std::string_view marktype, std::span<Word> words, int count, const ArgTable& args);

void rectcmd(std::span<Word> words, int count, const ArgTable& args);
void arccmd(std::span<Word> words, int count, const ArgTable& args);
void errorbarcmd(std::span<Word> words, int count, const ArgTable& args);

// The error 'Illegal expression "word".' of a word without its trailing blanks.
void illegalexpression(std::string_view word);

// The text of the words, each one blank after the last non-blank character of the text before
// it (trailing blanks of a word dropped), cut to linelen; blank when there are none.
std::string jointext(std::span<const Word> words, int count, std::string_view first = {});
