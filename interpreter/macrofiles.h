#pragma once
// Macro files: a command word that nothing else knows runs the file named after it with the macro
// extension, as a new macro level with the statement's parameters as its arguments. The file is
// looked for in the directories of the variable path, or taken as a path when the word holds a
// "/" or a "]"; it is read whole and closed before its first line runs.

#include <istream>
#include <span>
#include <string>
#include <string_view>

#include "foundation/words.h"

// Looks for the macro file of the word; true with its name in file when one exists. With
// checknames, every name tried passes the restricted-name check before its existence is tested,
// so that in safe mode the search tells nothing about files outside the restricted names.
bool findmacrofile(std::string_view word, std::string& file, bool checknames = false);

// Reports 'Macro file "name" cannot be opened.' (error).
void macrofilefailed(std::string_view file);

// Runs the file as a new level with the parameters as its arguments, named after the
// file without its extension. Reports "Too many open macro files." at the depth limit and
// 'Macro file "name" cannot be opened.' when it cannot be opened or read; in safe mode a name
// that is not a restricted name ends the program.
void runmacrofile(const std::string& file, std::span<const Word> params);

// Appends the lines of the stream (each cut to linelen, and read so that a longer line takes no
// more memory) to the level entered last; false when a read fails, the lines read before it
// staying the level's lines.
bool readlevellines(std::istream& in);
