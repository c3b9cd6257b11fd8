#pragma once
// One statement of the command language on its road through the executor: the text as it is
// read and prepared, its quote mask, and its words once it is split. Every step of the road
// receives the statement it works on; the host owns it (HostCall, interpreter/executor.h) and
// finds the handed-back command word and its parameters in it.

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/words.h"

// How a step of the road ends the pass.
enum class PassEnd {
    next,           // the pass is over; the next one starts
    handback,       // hand the command word back to the host
    quit,           // return to the host with "quit", nothing else done
    prepareagain,   // the text is to go the road (again): an alias rewrote it, a continuation
                    // joined it, or a macro line that needs the whole road was placed in it
    dispatchagain,  // the words were rewritten (a one-line if): dispatch them again
};

// Room in which a command builds its texts while it runs. It stays with the statement, so that
// its storage serves the next statement too: a command allocates nothing once it has grown.
// Nothing in it outlives the command or the step of the road that uses it.
struct Scratch {
    std::string text;         // a text built: an if's condition, print's line, an alias expansion
    std::string line;         // a line read from a file
    std::vector<Word> words;  // words handed to the parameter parser
};

struct Statement {
    std::string text;         // the statement being prepared; its size is its length
    std::string mask;         // one character per character of text: 'E' escaped, 'e' quoted, blank
                              // elsewhere
    std::string line;         // the line just read; the text before unquoting
    std::vector<Word> words;  // the command word, then its parameters; sized by the executor's
                              // first call to the host's limit, so splitting never allocates
    int nwords = 0;           // words in use
    int macroline = -1;       // the line of interp.macrolines (from 0) that readpart took for a new
                              // statement and left unplaced; -1 when the text is placed
    Scratch scratch;          // the room of the command being run
};

// The command word; empty when the statement has no words.
inline std::string_view commandword(const Statement& st) {
    return st.nwords > 0 ? std::string_view(st.words[0].text) : std::string_view();
}

// The number of parameters (the words after the command word).
inline int nparams(const Statement& st) { return std::max(st.nwords - 1, 0); }

// The parameters, as the commands take them.
inline std::span<Word> params(Statement& st) {
    return std::span<Word>(st.words).subspan(1, static_cast<std::size_t>(nparams(st)));
}
inline std::span<const Word> params(const Statement& st) {
    return std::span<const Word>(st.words).subspan(1, static_cast<std::size_t>(nparams(st)));
}

// Parameter k (from 0).
inline std::string_view param(const Statement& st, int k) {
    return st.words[static_cast<std::size_t>(k + 1)].text;
}

// The text of word k (from 0) of a command's words.
inline std::string_view wordof(std::span<const Word> words, int k) {
    return words[static_cast<std::size_t>(k)].text;
}

// Makes parameter n (from 1) the command word and the parameters after it its parameters; the
// words before it are dropped (a one-line if, an else if). They move behind the words in use, so
// that their storage stays for the next statement.
inline void dropleadingwords(Statement& st, int n) {
    for (int k = n; k < st.nwords; ++k) std::swap(st.words[k - n], st.words[k]);
    st.nwords -= n;
}

// The raw text of a statement, before it is split into words, is tested by the rules that pass
// statements over (a branch not taken, a loop body left, a goto searching its label).

// The raw statement begins with the word (followed by a blank or nothing).
inline bool beginsword(std::string_view text, std::string_view word) {
    return text.starts_with(word) && (text.size() == word.size() || text[word.size()] == ' ');
}

// The raw statement opens an if block: it begins with "if " or "if(" and ends with " then".
inline bool opensblock(std::string_view text) {
    return (text.starts_with("if ") || text.starts_with("if(")) && text.ends_with(" then");
}
