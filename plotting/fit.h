#pragma once
// The fit subcommand: a linear combination of basis functions fitted to the list data by
// weighted least squares, its results into fitresult and the information messages.

#include <span>

// Runs the fit of the statement's nwords words: x, y, the uncertainty sigma and the basis
// functions f1 .. fm. When the list data has rows, args holds the values of word i over the rows
// in args[i] (rows values each); otherwise args is empty. Sets fitresult.npar to nwords - 3
// first; fewer than 4 words is "Missing parameter.", no list rows "Missing list data for
// fitting.", a weighted fit (sigma above 0 in the first row) with a sigma not above 0 in a later
// row an error naming the row; then fitresult keeps its parameters and values. Otherwise the
// results replace those of fitresult and are written as information messages, unless the
// decomposition did not converge ("SVD: No convergence in 30 iterations", results kept, nothing
// written). Fewer rows than basis functions is warned about and solved with zero rows added.
void fitcmd(std::span<const std::span<const double>> args, int nwords, int rows);
