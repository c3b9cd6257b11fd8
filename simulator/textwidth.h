// The room that a text of the plot file takes on the page plotix draws, so that the plot file
// keeps its titles on the page.
#pragma once

#include <string>
#include <string_view>

namespace sim {

// The horizontal ink of a text as plotix draws it, in points from its start point: its advance
// along the base line and the left and right edge of its ink; ink is false when nothing of it is
// visible (a blank text).
struct TextExtent {
    double advance = 0;
    double left = 0, right = 0;
    bool ink = false;
};

// The extent of the text, set in Helvetica of the size, as plotix draws it up to its last
// non-blank character: "@" and T, H, C or S select Times, Helvetica, Courier or Symbol, "@b" and
// "@i" bold and italic, "@^" and "@v" a superscript and a subscript of 0.8 of the size, "@N" the
// font at the start. Every character counts as Ghostscript draws it in the font's encoding.
TextExtent textextent(std::string_view text, double size);

constexpr double pagehalfwidth = 297.5;  // half the width of the a4 page of the plot, points

// The text that, centred at x (points from the page centre) at the size, keeps its ink on the
// page: the text itself when it does, else the longest start of it, of whole characters, that
// does with "..." after it, with the "...".
std::string centredonpage(std::string_view text, double x, double size);

}  // namespace sim
