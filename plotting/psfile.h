#pragma once
// The encapsulated PostScript output: one file at a time on psunit, opened with its header and
// prolog, completed with its trailer, written line by line. Every routine of the plot writer
// that writes goes through psready and psemit.

#include <string>
#include <string_view>

// Closes an open output with its trailer, then opens the file (format "ps"; orientation
// "portrait" or "landscape"; size "a4" or "letter", another size keeps the one in force; texts
// compared without trailing blanks), writes the header and the prolog and begins page 1.
// Errors (format, orientation, the plot file being read, an existing file that is not
// PostScript, a file that cannot be opened) are reported through errormsg; the first four leave
// an open output open. A name that safe mode forbids is fatal.
void psopen(std::string_view file, std::string_view format, std::string_view orientation,
            std::string_view size);

// True when the file may be replaced by an output: it does not exist, is empty, begins with "%!"
// (a PostScript file), or is no regular file (a device or a pipe, which holds nothing to lose).
// A plot file is often someone else's; what it names must not cost the user an unrelated file.
bool psreplaceable(std::string_view file);

// Ends the clipping and the last page, writes the trailer with the pages and the fonts of the
// whole document and closes the file. Without an output it reports "No plot file open." for
// each of its three comment lines and writes nothing.
void psclose();

// Writes the text without its trailing blanks as one raw line.
void psputline(std::string_view text);

// Writes "% " and the text without its trailing blanks, each control character in it (a line
// end, a form feed) written as a blank; a text of blanks gives an empty line.
void pscomment(std::string_view text);

// Marks the output as not open.
void marknoplot();

// True when an output is open; otherwise reports "No plot file open." and returns false.
bool psready();

// The writer's one line buffer, holding start: compose the rest of a line in it and hand it to
// psemit. Composing allocates nothing once the buffer has grown to the longest line.
std::string& psbuffer(std::string_view start = {});

// Writes the line as it stands, with the line end, to the open output; the caller has checked
// psready. A write that fails ends the program (the unit table's check).
void psemit(std::string_view line);

// Writes the font line "/name size font", adds the name to the fonts of the document and makes
// the font valid on the page (plotout.fontstale false).
void psfontline(std::string_view psname, double size);
