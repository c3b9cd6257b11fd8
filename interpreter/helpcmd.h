#pragma once
// The commands help and type: help texts from the help directory and from the "##" lines of
// macro files, and the text of a definition or a macro file. Both write information messages of
// level 2 and read their files on the unit of the next depth.

#include <span>
#include <string>
#include <string_view>

#include "foundation/words.h"

// Without words lists the topics of the file "topics" in the help directory. With words shows
// the help of the topic they name (joined with "_"): the help file that the topics list gives
// for it, or the "##" lines of the topic's macro file (a path, or found along the variable path);
// a topic without help lists the topics whose lines hold all the words, and when exactly one
// does, shows its help. Files of the help directory are read without the restricted-name check;
// in safe mode every macro file name tried is checked before it is looked for.
void helpcmd(std::span<const Word> params, int n, std::string_view helpdir);

// Shows the newest definition of the word ("command name" or "subroutine name", its lines,
// "end"), or else the lines of its macro file (a path, or found along the variable path). In
// safe mode every file name tried is checked before it is looked for.
void typecmd(std::span<const Word> params, int n);
