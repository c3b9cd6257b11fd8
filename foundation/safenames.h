// Restricted file names of safe mode. Once the statement "safe" has switched safe mode on, a file
// the system opens, writes or deletes on a script's behalf must be a plain name in the current
// directory (optionally written "./name") or lie below the safe directory.
#pragma once

#include <string_view>

// Characters allowed in a restricted name outside the safe directory.
constexpr std::string_view safealphabet =
    "abcdefghijklmnopqrstuvwxyz0123456789-_.ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr int maxsafetail = 31;   // characters after the prefix
constexpr int maxsafename = 200;  // characters of the whole name

// Returns when safe mode is off or the name (trailing blanks ignored) is a restricted name;
// otherwise writes the fatal message of the rule it breaks and ends the program.
// A name lies below the safe directory only when the directory is not blank and the name
// continues it at a "/" boundary.
void safename(std::string_view name);
