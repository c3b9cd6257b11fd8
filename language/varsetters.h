#pragma once
// Variables set from numbers, texts and arrays of them, and the lists they are written as: items
// separated by single commas (an empty item keeps its comma), integers in decimal, reals with
// settings.digits significant digits, texts without their trailing blanks. Every setter goes
// through setvar with the rule setanylevel, so a name may carry a selection (evaluated in ev) and
// a special variable is applied.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "foundation/messages.h"
#include "language/evalcontext.h"

void setvarint(EvalContext& ev, std::string_view name, std::int32_t value);
void setvarreal(EvalContext& ev, std::string_view name, double value);
void setvartext(EvalContext& ev, std::string_view name, std::string_view text);

// The array forms set the joined list; an empty array sets the empty text.
void setvarints(EvalContext& ev, std::string_view name, std::span<const std::int32_t> values);
void setvarreals(EvalContext& ev, std::string_view name, std::span<const double> values);
void setvartexts(EvalContext& ev, std::string_view name, std::span<const std::string> texts);

// The list of the values, cut to len characters; empty for an empty array.
std::string joinints(std::span<const std::int32_t> values, std::size_t len = linelen);
std::string joinreals(std::span<const double> values, std::size_t len = linelen);
std::string jointexts(std::span<const std::string> texts, std::size_t len = linelen);
