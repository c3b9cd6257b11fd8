#pragma once
// Pages of the PostScript output. Every page saves the PostScript state at its start and restores
// it at its end, and puts the origin at the centre of the page; a landscape page then turns the
// drawing by 90 degrees.

// Ends the page in progress (clipping off, "end", "saveobj restore", "showpage") and begins the
// next one. With keep false the page setup gives plotcoords, plotstyle and the clipping their
// defaults, ends the panel layout and writes the default settings; with keep true the settings
// in force are written again, so the new page draws as they say. Requires an open output:
// otherwise "No plot file open." is reported and nothing written.
void psnewpage(bool keep);
