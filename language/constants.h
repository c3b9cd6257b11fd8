#pragma once
// Numbers and constants read from text: the one real reader of the language (integers are read by
// parseint of foundation/textutil), the stored forms of variable values, and character codes.

#include <complex>
#include <cstdint>
#include <string_view>

#include "language/values.h"

// Reads a real in decimal or exponent notation: optional sign, digits with an optional point (at
// least one digit), then optionally e, E, d or D, an optional sign and digits. Blanks anywhere are
// ignored. No hexadecimal, no "inf" or "nan"; a value too large for a double does not read, one
// too small reads as zero. Every digit counts, however long the text.
bool parsereal(std::string_view text, double& value);

// Reads a value in the form in which a variable stores it: a quoted text, .true. or .false., a
// complex pair "(re,im)", a real, an integer. The value gets the type found, 0 when the text is
// none of these, and the part of that type (a text blank beyond its length, with tag 0); returns
// the type.
ValType parseconst(std::string_view value, Value& v);

// Returns the code of a character, 0 to 255.
inline int charcode(char c) { return static_cast<unsigned char>(c); }
