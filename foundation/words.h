#pragma once
// The words of a statement, as the executor splits it and every command reads it: one record per
// word, in one sequence. A command receives its words as a span and how many of them are in use;
// the records behind the count keep their storage for the next statement, so that running a
// statement allocates nothing once the room is there.

#include <string>

// Where a word stood in its statement: its first position (from 0) and its length.
struct Span {
    int start = 0;
    int len = 0;
};

struct Word {
    std::string text;     // quotes and escape characters removed; its size is its length
    Span span;            // where it stood in the statement
    bool quoted = false;  // some character of it was quoted or escaped
};
