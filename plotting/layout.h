#pragma once
// The panel grid of a page: equal cells over an area of the page, each holding one plotting box
// (the cell less a gap at its left and bottom for the axis texts). A frame selects the panels
// one after another; past the last one of a page it begins a new page with the settings kept.

#include "language/plotview.h"

// With rows of at least 1: sets up a grid of rows x columns panels over the area x0..x1,
// y0..y1 (points from the page centre), with the gaps xgap and ygap as fractions of a cell and
// the aspect of the plotting box (0: none; with an aspect the cells' height follows from their
// width and y0 is not used), and scales the text size, the mark size and the line width to the
// cells (the line width is written); a negative panel ends the layout instead. With rows of 0
// or less: selects the panel as selectpanel does. Without an output it reports "No plot file
// open." and changes nothing.
void pslayout(int panel, int rows, int columns, double x0, double x1, double y0, double y1,
              double xgap, double ygap, double aspect);

// With a layout in force, makes panel p (below 1: the next one) current and sets the viewport
// to its plotting box; a panel past the last one of the page begins a new page with the settings
// kept and is counted from the first panel again. Without a layout nothing happens.
void selectpanel(int p);

// The user coordinates with the viewport that selectpanel(p) would set, selecting nothing; the
// coordinates in force without a layout.
PlotCoords panelcoords(int p);
