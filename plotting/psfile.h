#pragma once
// The encapsulated PostScript document: one file at a time on psunit, opened with its header
// and prolog, completed with its trailer. Its lines are written through the line writer
// (pswriter.h), its pages begun by psnewpage (pages.h).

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

// The program's normal end: an output still open is completed as psclose completes it, so that
// a script that ends without "plot close" leaves a whole document; without one, nothing.
void pscompleteatend();

// Marks the output as not open.
void marknoplot();
