#pragma once
// The statement road inside the executor: one pass reads a statement, prepares it (continuation,
// comments, labels, quoting, the split at ";"), turns it into a command word with parameters
// (substitution, words, aliases, the info option, redirection, assignments) and dispatches it.
// Only the executor's own sources use these routines.

#include <cstddef>
#include <iostream>
#include <istream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/words.h"
#include "interpreter/state.h"

// How a step of the road ends the pass.
enum class PassEnd {
    next,           // the pass is over; the next one starts
    handback,       // hand the command word back to the host
    quit,           // return to the host with "quit", nothing else done
    prepareagain,   // the statement was rewritten (an alias): prepare it again
    dispatchagain,  // the words were rewritten (a one-line if): dispatch them again
};

// Where the statements after the prompt come from; tests and benchmarks point it elsewhere.
inline std::istream* stmtin = &std::cin;

// Reads the next part of a statement into interp.statement from position at (from 0): the
// pending text of the depth (which replaces the whole statement), else at the top level (or for
// an answer) the initialisation macro, the host queue or a line after the prompt, else the next
// line of the macro level. False when the pass is over: a line too long, or the end of a level
// that left an error behind.
bool readpart(std::size_t at);

// Prepares interp.statement from continuation on and runs it.
PassEnd preparestatement();

// Substitutes references, splits the statement into words and runs it (aliases, the info
// option, redirection, assignments, dispatch).
PassEnd runwords();

// Splits the statement into the command word (hostline) and its parameters (hostpars, hostnpar,
// interp.parlen) and notes where each word stands; returns the number of words, or -1 after
// "Too many parameters.".
int splitwords();

// Runs the words from the "@" prefix on: the full echo, aliases, the info option, redirection,
// assignments and the dispatch.
PassEnd runcommand();

// Decides what the command word is and runs it; statements the executor runs in line are here.
PassEnd dispatch();

// Takes the words of an answer to an ask statement.
void askanswer(int nwords);

// Writes "Ready." when an empty statement is met at the top level with a blank prompt.
void readymessage();

// The parameters as statement words for the commands of the lower layers, and back; a bridge
// until the statement is one sequence of words.
inline std::vector<Word> paramwords;
inline std::span<Word> asparamwords() {
    if (paramwords.size() < hostpars.size()) paramwords.resize(hostpars.size());
    for (int k = 0; k < hostnpar; ++k)
        paramwords[static_cast<std::size_t>(k)].text = hostpars[static_cast<std::size_t>(k)];
    return paramwords;
}
inline void fromparamwords(int n) {
    for (int k = 0; k < n; ++k)
        hostpars[static_cast<std::size_t>(k)] = paramwords[static_cast<std::size_t>(k)].text;
}

// Parameter k (from 0) of the statement being run.
inline std::string_view param(int k) { return hostpars[static_cast<std::size_t>(k)]; }

// Parameter k (from 0) of a statement cut to its recorded length in lens.
std::string_view recordedword(std::span<const std::string> params, std::span<const int> lens,
                              int k);

// Makes parameter n (from 1) the command word and the parameters after it its parameters; the
// words before it are dropped, and the positions of the words in the statement go with them,
// so that an alias is expanded where the new command word stands (a one-line if).
void dropleadingwords(int n);
