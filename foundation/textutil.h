// Small operations on the blank-padded texts of the system: comparison, name lookup,
// blank removal, word and field splitting, case changes and joining.
//
// A text is a std::string whose trailing blanks do not count; only the blank (code 32) is a
// trailing blank. Bytes compare as unsigned values. Positions count from 1, 0 = not found.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/words.h"

// Returns the text without its trailing blanks. Inline: the statement road and the evaluators
// call it on every word and name.
inline std::string_view trimright(std::string_view text) {
    auto n = text.size();
    while (n > 0 && text[n - 1] == ' ') --n;
    return std::string_view(text.data(), n);
}

// True for the characters of codes 0 to 32, which separate words: the blank, the tab, the
// carriage return and the other control characters.
inline bool isseparator(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Returns the text without its leading blanks; only the blank counts, as for trimright.
inline std::string_view trimleft(std::string_view text) {
    std::size_t n = 0;
    while (n < text.size() && text[n] == ' ') ++n;
    return text.substr(n);
}

// trimleft in place.
inline void eraseleading(std::string& text) { text.erase(0, text.size() - trimleft(text).size()); }

// Returns the text without its leading separators (isseparator): for texts in which a tab or
// a carriage return stands where a blank is meant.
inline std::string_view skipseparators(std::string_view text) {
    std::size_t n = 0;
    while (n < text.size() && isseparator(text[n])) ++n;
    return text.substr(n);
}

// The characters of a name (variables, labels, expression operands): digits, letters A-Z and
// a-z, and the underscore; one entry per byte value.
constexpr std::array<bool, 256> identchars = [] {
    std::array<bool, 256> t{};
    for (int c = '0'; c <= '9'; ++c) t[static_cast<std::size_t>(c)] = true;
    for (int c = 'A'; c <= 'Z'; ++c) t[static_cast<std::size_t>(c)] = true;
    for (int c = 'a'; c <= 'z'; ++c) t[static_cast<std::size_t>(c)] = true;
    t['_'] = true;
    return t;
}();
inline bool identchar(char c) { return identchars[static_cast<unsigned char>(c)]; }

// Reads a decimal integer with an optional sign; blanks anywhere do not count. False for
// anything else, for a text without digits and for a value outside the 32-bit range; value
// is then unchanged.
bool parseint(std::string_view text, std::int32_t& value);

// parseint for a field of a setting or a placeholder, in which an all-blank field reads as 0.
inline bool parseintfield(std::string_view field, std::int32_t& value) {
    if (!trimright(field).empty()) return parseint(field, value);
    value = 0;
    return true;
}

// Compares two texts as if the shorter were padded with blanks, bytes as unsigned values.
// Returns a negative value, 0 or a positive value.
int comparetext(std::string_view a, std::string_view b);

// True when the two texts agree after the shorter has been padded with blanks.
bool sametext(std::string_view a, std::string_view b);

// Returns the index (from 1) of the last entry among entries 1..count of the list that equals
// the name, 0 when none does or count is below 1. A count beyond the list is cut to its size.
int findname(std::string_view name, std::span<const std::string> list, int count);

// Mode 0 removes every blank; any other mode removes leading blanks and shrinks each run of
// blanks to one. The text keeps its length: the freed positions at the end become blanks. marks,
// when given, holds one flag per character, which moves with its character (false at the end).
void squeeze(std::span<char> text, int mode, std::span<bool> marks = {});

// Copies the characters of the text other than blanks into buf, as many as it holds, and
// returns them as a view of buf.
std::string_view stripblanks(std::string_view text, std::span<char> buf);

// Splits the text into words separated by characters of codes 0 to 32 and stores them in
// order into words (which is replaced), each cut to wordlen characters. Splitting stops when
// maximum words are stored (at least one word is stored when there is one). Returns the count.
int splitwords(std::string_view text, std::vector<std::string>& words, int maximum,
               std::size_t wordlen = std::string::npos);

// Returns field k (from 1) of the text, fields separated by the delimiter character outside
// single quotes (the quotes stay in the fields). Blank when there are fewer than k fields or
// k is below 1. A delimiter of several characters matches only when all but its first are blanks.
std::string nthfield(int k, std::string_view text, std::string_view delimiter);

// Replaces every character with a code below 32 by a blank.
void blankctrl(std::string& text);

// Returns the length of the name without its extension: the position before the last
// extension separator when that comes after the last directory separator, else the trimmed
// length. A blank separator counts as found just behind the trimmed name.
int stemlen(std::string_view name, std::string_view extsep = ".", std::string_view dirsep = "/");

// Change the letters A-Z into a-z, respectively a-z into A-Z; nothing else changes.
void lowercase(std::string& text);
void uppercase(std::string& text);

// True when the text, after leading characters of codes 0 to 32, is an optional sign followed
// by one or more decimal digits up to its last non-blank character.
bool isinttext(std::string_view text);

// Joins the trimmed words 1..count with single blanks (a blank word leaves two blanks in a
// row) and cuts the result to len characters. A count below 1 gives a blank text.
std::string joinwords(std::span<const std::string> words, int count,
                      std::size_t len = std::string::npos);
// The same into out, which keeps its storage from call to call; also for the words of a statement.
void joinwords(std::span<const std::string> words, int count, std::size_t len, std::string& out);
void joinwords(std::span<const Word> words, int count, std::size_t len, std::string& out);
// The same into buf, cut to its size: a caller's own line, so that joining allocates nothing.
// Returns the joined text.
std::string_view joinwords(std::span<const Word> words, int count, std::span<char> buf);
