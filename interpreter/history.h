#pragma once
// The statement history of the top level: the last statements typed or queued, which a statement
// "!text" recalls and a statement "^old^new^" repeats with a correction.

#include <array>
#include <string>

constexpr int historylen = 50;  // statements kept

struct History {
    std::array<std::string, historylen> lines;  // statement j (from 0) at j mod historylen
    int count = -1;                             // statements stored so far; -1 before first use
};
inline History history;

// Takes the text of a top-level statement through the history. A statement
// "!text" becomes the newest stored statement that begins with text ("!!" the newest of all), a
// statement "^old^new^" the newest one with its first old replaced by new; the new statement is
// shown at information level 2. Every statement that then stands is stored. A recall counts in
// interp.aliasgen like an alias expansion. False after an error ("Modifier failed.", "Illegal
// statement recall.", "No matching statement found.", 'Recall "!!" repeated more than 100
// times.'): the statement is dropped and nothing is stored.
bool recallstmt(std::string& st);
