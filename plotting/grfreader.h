#pragma once
// The plot-file reader. A plot file mixes plot commands, one to a line without the word plot,
// and rows of numbers; the rows of a block (rows that no command line interrupts) become the
// list data, the other lines go to plotcmd. Comments run from "#", double quotes group words,
// "\" makes the next character ordinary; a line may end in CR LF.

#include <string>
#include <string_view>
#include <vector>

#include "foundation/arrays.h"

constexpr int maxnumberlen = 25;  // longest number word of a data row

// The list data: the last block of data rows read.
struct ListData {
    bool mode = false;     // list mode: drawing commands evaluate their words over the rows
    int ycols = 0;         // y columns of the last block (its columns less one, at least 1)
    int rows = 0;          // rows of the last block
    Array2<double> table;  // rows x columns, column-major: column 1 x, column k+1 yk; a block of
                           // one column is stored as x = row number and y1 = the value
};
inline ListData listdata;

// The unit of the plot file open for reading: grfunit, or 0 when none is.
inline int grfinput = 0;

// Opens an existing plot file on grfunit for the next grfreader (after the restricted-name
// check, which is fatal for a forbidden name). A file that cannot be opened is the error
// 'Cannot open input plot file "name".' and leaves grfinput as it was.
void grfopen(std::string_view file);

// Reads the plot file opened by grfopen to its end or its first error, then closes it; does
// nothing when none is open. The command lines go to plotcmd as words of their own. When the
// first command line finds no output open (and is not ps, postscript or mif), the PostScript file
// of the plot file's name is opened (portrait, a4) and completed at the end. Errors name the line
// and the file.
void grfreader();

// The PostScript file name of a plot file: the name up to its last ".grf" after the last "/",
// or the whole name when it has none there, followed by ".ps".
std::string autoplotname(std::string_view grfname);

// Splits one line of a plot file into words by the rules of the format: escapes, quotes, the
// comment, separators. Returns the number of words (0 for a line with none); the words are the
// first entries of words, which grows as needed.
int splitgrfline(std::string_view line, std::vector<std::string>& words);

// Reads a number word of a data row: an optional sign, digits with an optional point, an
// optional exponent (E or D in either case, or a sign straight after the digits) of an
// optionally signed integer. False for any other text, for more than maxnumberlen characters and
// for a value beyond the range of a double.
bool readnumber(std::string_view word, double& value);

// The first value of column col (from 0: x, then y1, y2, ...) of the list data.
inline double* listcolumn(int col) {
    return listdata.table.elems.data() + static_cast<std::size_t>(col) * listdata.table.ext[0];
}
