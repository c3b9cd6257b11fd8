#pragma once
// Typed values read out of a value text (a list of comma-separated items, commas inside single
// quotes not separating) and the text rewritten in its canonical form, so that a setting and the
// text that shows it agree. A blank text keeps the old value. Items are plain constants, not
// expressions: a number item has its blanks ignored, and an all-blank one reads as 0.
//
// A text is a field of linelen characters: a rewritten text is cut there. A failure raises
// msgstate.error without a message and leaves the values and the text exactly as they were.
//
// The plain number readers, parseint of foundation/textutil and parsereal of language/constants,
// take a string_view and return whether they read; these take the text by reference and rewrite
// it.

#include <cstdint>
#include <span>
#include <string>

// One value; a second item or an item that does not read is a failure.
void readint(std::string& text, std::int32_t& value);
void readreal(std::string& text, double& value);
void readtext(std::string& text, std::string& value);  // the item with its quotes

// A list of values: the c items go into values 1..c, the values after them keep theirs. With n
// above 0 more than n items are a failure; with n 0 the list may fill the array and n becomes c.
// The text is rewritten from values 1..n.
void readints(std::string& text, std::span<std::int32_t> values, int& n);
void readreals(std::string& text, std::span<double> values, int& n);

// As above, but n is only read: more than n items (any item when n is 0) are a failure.
void readtexts(std::string& text, std::span<std::string> values, int n);
