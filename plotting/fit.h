#pragma once
// The fit subcommand: a linear combination of basis functions fitted to the list data by
// weighted least squares, its results into fitresult and the information messages.

#include <span>

// Runs the fit of the statement's nwords words. When the list data has rows, args holds the
// values of word i over the rows in args[i] (rows values each); otherwise args is empty.
void fitcmd(std::span<const std::span<const double>> args, int nwords, int rows);
