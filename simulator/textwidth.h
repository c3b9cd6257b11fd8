// The room that a text of the plot file takes on the page plotix draws, so that the plot file
// keeps its titles on the page.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// The ink of a text as plotix draws it, in points from its start point: its advance along the
// base line, the left and right edge of its ink and its lower and upper edge from the base line
// (superscripts and subscripts at their heights); ink is false when nothing of it is visible (a
// blank text).
struct TextExtent {
    double advance = 0;
    double left = 0, right = 0;
    double bottom = 0, top = 0;
    bool ink = false;
};

// A box of ink: its left and right edge and its lower and upper edge, in points.
struct InkBox {
    double left = 0, right = 0;
    double bottom = 0, top = 0;
};

// The extent of the text, set in Helvetica of the size, as plotix draws it up to its last
// non-blank character: "@" and T, H, C or S select Times, Helvetica, Courier or Symbol, "@b" and
// "@i" bold and italic, "@^" and "@v" a superscript and a subscript of 0.8 of the size, "@N" the
// font at the start. Every character counts as Ghostscript draws it in the font's encoding.
TextExtent textextent(std::string_view text, double size);

constexpr double pagehalfwidth = 297.5;  // half the width of the a4 page of the plot, points

// The ink of each run of characters between the text commands of the text (each of which plotix
// shows apart), centred at x (points from the page centre) at the size: its edges from the page
// centre and from the base line. Runs without ink are left out.
std::vector<InkBox> textpieces(std::string_view text, double x, double size);

// The extent of the text centred at x (points from the page centre), at the size: its left and
// right edge as points from the page centre.
TextExtent centredextent(std::string_view text, double x, double size);

// The text that, centred at x at the size, keeps its ink between lo and hi (points from the page
// centre): the text itself when it does, else the longest start of it, of whole characters, that
// does with "..." after it, with the "..."; none when not even the "..." does.
std::optional<std::string> centredwithin(std::string_view text, double x, double size, double lo,
                                         double hi);

// The text that, centred at x at the size, keeps its ink on the page, as centredwithin cuts it;
// "..." when not even that fits.
std::string centredonpage(std::string_view text, double x, double size);

}  // namespace sim
