#pragma once
// The panel grid of a page.

// With rows of at least 1: sets up a grid of rows x columns panels over the area x0..x1,
// y0..y1 (points from the page centre), with the gaps xgap and ygap as fractions of a cell and
// the aspect of the plotting box (0: none), and scales the sizes to the cells; with rows of 0 or
// less: selects the panel (0: the next one).
void pslayout(int panel, int rows, int columns, double x0, double x1, double y0, double y1,
              double xgap, double ygap, double aspect);
