#pragma once
// The widths and ink boxes of the characters in the fonts of the plot writer, so that a layout can
// tell how much room a text will take before the PostScript interpreter draws it.

#include <string_view>

constexpr int firstglyph = 32;  // the characters measured: the printable ones of ASCII
constexpr int lastglyph = 126;

// One character in thousandths of the font size: its advance and the box of its ink from the
// point where it starts on the base line; a character without ink has the box 0 0 0 0.
struct GlyphMetrics {
    short width;
    short x0, y0, x1, y1;
};

// The metrics of the character in the font of that PostScript name ("Times-Bold"); a name the
// plot writer does not use gives Helvetica's, a character outside the measured ones those of "?".
const GlyphMetrics& glyphmetrics(std::string_view psfont, char c);
