// Thin wrappers of the operating-system calls the command language needs: the working
// directory, the command shell and file modification times. Texts lose their trailing blanks
// before they are handed to the system; a blank text is handed over as an empty string.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Changes the working directory. Returns 0 on success and -1 on failure (also for a blank
// path), leaving the directory unchanged then.
int changedir(std::string_view path);

// Returns the working directory, or a blank (empty) text when the system cannot report it.
std::string currentdir();

// Runs the command line through the command shell and waits for its end. Standard output and
// the open output units are flushed first, so that what was written before the command stays
// before the command's own output. Returns the status the system reports, unchanged.
int runshell(std::string_view command);

// Returns the file's time of last modification in seconds since 1970-01-01 00:00 UTC, or -1
// when the file cannot be examined. Times beyond the 32-bit range are held at its ends, so a
// time after 2038 gives 2147483647 rather than a negative value.
std::int32_t filemtime(std::string_view path);

// True when both names lead (through their links) to one existing file, of any kind: a FIFO or
// a device as well, which std::filesystem::equivalent does not compare.
bool samefile(std::string_view a, std::string_view b);

// Constant stubs of the toolkit; nothing calls them. stubfail sets result to -1 and returns
// -1; stubclear sets element n (from 1) of flags to 0 when it exists; stubtrue and stubfalse
// return true and false; stubzero sets a and b to 0. Other arguments are not looked at.
int stubfail(std::string_view name, std::string_view text, int& result);
void stubclear(int unit, int n, int a, int b, int c, int d, int e, std::span<std::int32_t> flags);
bool stubtrue();
bool stubfalse();
void stubzero(int unit, int& a, int& b);
