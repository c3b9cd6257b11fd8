#pragma once
// Text of the plot writer, with its embedded text commands.

#include <string_view>

// Writes the text at the point (x, y) in user coordinates, in the font, size, alignment and
// rotation of plotstyle.
void pstext(double x, double y, std::string_view text);
