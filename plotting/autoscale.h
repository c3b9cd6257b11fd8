#pragma once
// Autoscaling: the plot range of data columns, widened by a margin and drawn to zero when the
// data come close to it; and the evaluation of expressions over the rows of the list data.

#include <span>
#include <string_view>

#include "language/evalcontext.h"

constexpr double scalemargin = double(0.05f);  // share of the data's width added on each side
constexpr double zerofactor = 3;  // data within zerofactor margins of zero start at zero

// Sets lo and hi to the range of the first n values of each of the ncols columns of values
// (column j at j * ld): the smallest and the largest with exact, otherwise widened by the
// margin and the zero rules. n or ncols below 1 leave lo and hi as they are.
void scalerange(std::span<const double> values, int ld, int n, int ncols, double& lo, double& hi,
                bool exact);

// The same over the list data's columns first .. first + n - 1 (0: x, then y1, y2, ...).
void scalelist(int first, int n, double& lo, double& hi, bool exact);

// The same over columns held apart.
void scalecolumns(std::span<const std::span<const double>> columns, double& lo, double& hi,
                  bool exact);

// Evaluates the expression over every row of the list data into results (listdata.rows values)
// with the list variables: "x" for the first column and "y1", "y2", ... for the y columns, all
// real, evaluated in ev. Status 0, or -1 when the expression fails, gives complex values or a
// value that is not finite.
int evallist(EvalContext& ev, std::string_view expr, std::span<double> results);

// The column of the list data that the word names as a list variable ("x", "y1", ...); empty
// when it names none.
std::span<const double> listvarcolumn(std::string_view word);
