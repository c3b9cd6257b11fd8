#pragma once
// Setting variables, the special variables, the variable commands and the substitution of
// references into statements.

#include <string>
#include <string_view>
#include <vector>

// Search rules of setvar.
constexpr int setanylevel = 0;  // the newest variable of the name at any level; a new one is global

// Sets a variable: name alone, name(k) for one list item or name(i:j) for a substring. Errors are
// reported (msgstate.error); special variables are applied through applysetting.
void setvar(std::string_view name, std::string_view value, int mode);

// Applies the special variable of the name (echo, timing, digits, prompt, protocol, info) from its
// newest definition, or its default when none exists; any other name does nothing.
void applysetting(std::string_view name);

// The commands set, unset, show, eval, external and global, with the statement's words after the
// command word (the first count of words).
void variablecmd(std::string_view command, std::vector<std::string>& words, int count);

// Replaces the references of a statement outside escaped characters, keeping the quote mask (one
// character per character of the statement) in step. False when an error was reported.
bool substrefs(std::string& statement, std::string& mask);
