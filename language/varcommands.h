#pragma once
// The variable commands set, unset, show, eval, external and global.

#include <span>
#include <string_view>

#include "foundation/words.h"
#include "language/evalcontext.h"

// The commands set, unset, show, eval, external and global, with the first count words of the
// statement after the command word. With "=" (or ":=") they assign, without it unset removes and
// the others list the variables. Errors set msgstate.error. Values are evaluated in ev.
void variablecmd(EvalContext& ev, std::string_view command, std::span<const Word> words, int count);
