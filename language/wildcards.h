#pragma once
// Matching a text against a pattern with the wildcards "*" and "?".

#include <string_view>

// True when the text matches the pattern: "*" matches any run of characters (also none), "?" one
// character, every other character itself; case counts, trailing blanks of both are ignored.
bool wildmatch(std::string_view text, std::string_view pattern);
