/*
 * Finds plot ranges for data and evaluates expressions over the list data. scalerange, scalelist
 * and scalecolumns each reduce their columns to one minimum and maximum and pass them to widen.
 * widen either returns them as they are or adds a margin and pulls an end to zero. scalelist reads
 * the shared listdata table, as evallist and listvarcolumn also do.
 */
#include "plotting/autoscale.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/textutil.h"
#include "language/values.h"
#include "language/vector.h"
#include "plotting/plotstate.h"

namespace {

// The plot range of data from min to max.
void widen(double min, double max, double& lo, double& hi, bool exact) {
    if (exact) {
        lo = min;
        hi = max;
        return;
    }
    // For example, min 2 and max 10 give d of about 0.4 and the range 1.6 to 10.4. Min 1 and max
    // 10 give d of about 0.45, and since 3 * 0.45 > 1, the range becomes 0 to 10.45.
    const double d = (max - min) * scalemargin;
    // Equal ends leave no width for a margin: 0 gives -1 to 1, 5 gives 0 to 10, and -5 gives -10
    // to 0.
    if (min == 0 && max == 0) {
        lo = -1;
        hi = 1;
    } else if (min == max && min > 0) {
        lo = 0;
        hi = 2 * max;
    } else if (min == max && min < 0) {
        lo = 2 * min;
        hi = 0;
    } else if (min == 0) {
        lo = 0;
        hi = max + d;
    } else if (max == 0) {
        lo = min - d;
        hi = 0;
    } else if (min > 0 && zerofactor * d > min) {
        lo = 0;
        hi = max + d;
    } else if (max < 0 && zerofactor * d > -max) {
        lo = min - d;
        hi = 0;
    } else {
        lo = min - d;
        hi = max + d;
    }
}

}  // namespace

void scalerange(std::span<const double> values, int ld, int n, int ncols, double& lo, double& hi,
                bool exact) {
    if (n < 1 || ncols < 1) return;
    // Starting from values[0], the first element of column 0, lets the loop fold in every column
    // without a special first case.
    double min = values[0], max = values[0];
    for (int j = 0; j < ncols; ++j) {
        auto column = values.subspan(static_cast<std::size_t>(j) * static_cast<std::size_t>(ld),
                                     static_cast<std::size_t>(n));
        auto [cmin, cmax] = std::minmax_element(column.begin(), column.end());
        min = std::min(min, *cmin);
        max = std::max(max, *cmax);
    }
    widen(min, max, lo, hi, exact);
}

void scalelist(int first, int n, double& lo, double& hi, bool exact) {
    const Array2<double>& t = listdata.table;
    const auto ld = static_cast<std::size_t>(t.ext[0]);
    // The span starts at column first, so the column j that scalerange reads is list column first
    // + j.
    scalerange(std::span<const double>(t.elems).subspan(static_cast<std::size_t>(first) * ld),
               t.ext[0], listdata.rows, n, lo, hi, exact);
}

void scalecolumns(std::span<const std::span<const double>> columns, double& lo, double& hi,
                  bool exact) {
    bool found = false;
    double min = 0, max = 0;
    for (auto column : columns) {
        if (column.empty()) continue;
        auto [cmin, cmax] = std::minmax_element(column.begin(), column.end());
        min = found ? std::min(min, *cmin) : *cmin;
        max = found ? std::max(max, *cmax) : *cmax;
        found = true;
    }
    // When every column is empty, lo and hi stay as they were.
    if (found) widen(min, max, lo, hi, exact);
}

int evallist(EvalContext& ev, std::string_view expr, std::span<double> results) {
    const int rows = listdata.rows;
    if (rows < 1) return 0;
    std::vector<std::string> names;
    listcolumnnames(listycols() + 1, names);
    const std::vector<ValType> types(names.size(), typereal);
    VecVars vars{names, types, {}, listdata.table.elems, {}, listdata.table.ext[0]};
    if (listeval(ev, expr, vars, rows, results) != 0) return -1;
    auto values = results.first(static_cast<std::size_t>(rows));
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); })
               ? 0
               : -1;
}

std::span<const double> listvarcolumn(std::string_view word) {
    word = trimright(word);
    if (listdata.rows < 1 || word.empty()) return {};
    int col = -1;
    if (word == "x") {
        col = 0;
    } else if (word.size() > 1 && word[0] == 'y' && word[1] != '0') {
        auto [end, ec] = std::from_chars(word.data() + 1, word.data() + word.size(), col);
        if (ec != std::errc{} || end != word.data() + word.size()) return {};
    }
    if (col < 0 || col > listycols()) return {};
    return listcolumn(col);
}
