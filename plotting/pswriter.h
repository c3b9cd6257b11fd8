#pragma once
// The PostScript line writer: every line of the output goes through psemit, composed in the one
// line buffer of psbuffer, after psready has found an output open. The document around the
// lines (header, prolog, pages, trailer) is written by psfile and pages.

#include <string>
#include <string_view>

// True when an output is open; otherwise reports "No plot file open." and returns false.
bool psready();

// The writer's one line buffer, holding start: compose the rest of a line in it and hand it to
// psemit. Composing allocates nothing once the buffer has grown to the longest line.
std::string& psbuffer(std::string_view start = {});

// Writes the line as it stands, with the line end, to the open output; the caller has checked
// psready. A write that fails ends the program (the unit table's check).
void psemit(std::string_view line);

// Writes the text without its trailing blanks as one raw line.
void psputline(std::string_view text);

// Writes "% " and the text without its trailing blanks, each control character in it (a line
// end, a form feed) written as a blank; a text of blanks gives an empty line.
void pscomment(std::string_view text);

// Writes the font line "/name size font", adds the name to the fonts of the document and makes
// the font valid on the page (plotout.fontstale false).
void psfontline(std::string_view psname, double size);
