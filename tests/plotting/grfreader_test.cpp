/*
 * Tests the plot-file reader at two levels: free tests call splitgrfline, readnumber and
 * autoplotname directly on single words and lines, and the Reader fixture feeds whole texts
 * through readplot or a "file" command and checks what the reading left behind. The state under
 * test is shared and global: listdata holds the table of the last block of rows, plotcoords the
 * ranges the rows scaled, plotout and psunit the output, and grfinput and grfunit the plot file
 * being read. After every reading, failed or not, grfinput must be back at 0 and grfunit must hold
 * no file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "foundation/execrecord.h"
#include "foundation/messages.h"
#include "foundation/records.h"
#include "foundation/units.h"
#include "plotcmdtest.h"
#include "plotting/grfreader.h"
#include "plotting/plotstate.h"

namespace {

// Joins the first n words that splitgrfline reports with "|", so a line with no words gives "" and
// a word holding blanks stays one visible entry; "  line   x\ty1  " gives "line|x|y1".
std::string joined(std::string_view line) {
    std::vector<std::string> words;
    int n = splitgrfline(line, words);
    std::string text;
    for (int k = 0; k < n; ++k) text += (k ? "|" : "") + words[static_cast<std::size_t>(k)];
    return text;
}

TEST(PlotFileLines, WordsAfterEscapesQuotesAndComments) {
    struct Case {
        const char* line;
        const char* words;
    };
    // A quote only switches quoting inside a word, so a"b c"d is the single word "ab cd"; an
    // unclosed quote runs to the end of the line, and an empty pair makes no word at all.
    const Case cases[] = {
        {"text 0 0 \"a # b\" # note", "text|0|0|a # b"},
        {"  line   x\ty1  ", "line|x|y1"},
        {"frame ytext=\"T [K]\"", "frame|ytext=T [K]"},
        {"text 0 0 \"Gas \\\"A\\\" with \\\\ in it\"", "text|0|0|Gas \"A\" with \\ in it"},
        {"a\\ b", "a|b"},         // an escaped blank outside quotes still separates
        {"x \\# not text", "x"},  // so does an escaped "#" start a comment
        {"text \"open to the end", "text|open to the end"},
        {"a\"b c\"d e", "ab cd|e"},
        {"# only a comment", ""},
        {"   ", ""},
        {"\"\"", ""},
        {"\x01\x02", ""},
        {"\"\x01\"x", "\x01x"},  // quoted control characters belong to the word
    };
    for (const auto& c : cases) EXPECT_EQ(joined(c.line), c.words) << c.line;
}

TEST(PlotFileLines, NumberWords) {
    struct Case {
        const char* word;
        bool good;
        double value;
    };
    // Besides the usual forms, a D may stand for E, and a bare signed integer after the digits is
    // an exponent ("7+1" is 7E1 = 70); 26-character words, overflow, inf, nan and hexadecimal are
    // refused, while underflow reads as zero.
    const Case cases[] = {
        {"1", true, 1},
        {"-2.5", true, -2.5},
        {"+.5", true, 0.5},
        {"3.", true, 3},
        {"1E3", true, 1000},
        {"1e-3", true, 1e-3},
        {"2.5D2", true, 250},
        {"2.5d+2", true, 250},
        {"2.5-3", true, 2.5e-3},  // a signed integer after the digits is an exponent
        {"7+1", true, 70},
        {"1E-400", true, 0},  // below the smallest double: zero
        {"1234567890123456789012345", true, 1234567890123456789012345.0},
        {"12345678901234567890123456", false, 0},  // 26 characters
        {"1E400", false, 0},
        {"inf", false, 0},
        {"-inf", false, 0},
        {"+nan", false, 0},
        {"nan(1)", false, 0},
        {"0x10", false, 0},
        {"-", false, 0},
        {".", false, 0},
        {"+.", false, 0},
        {"1e", false, 0},
        {"1e+", false, 0},
        {"1.2.3", false, 0},
        {"--1", false, 0},
        {"1,5", false, 0},
        {"1e5x", false, 0},
    };
    for (const auto& c : cases) {
        // Starting from -99 makes a good word that leaves v untouched fail the value check; the
        // value of a refused word is not checked.
        double v = -99;
        EXPECT_EQ(readnumber(c.word, v), c.good) << c.word;
        if (c.good) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.word;
        }
    }
}

// Most numbers of a plot file take a short path through the reader; every one of them must give
// the very double the library's conversion of the same text gives.
TEST(PlotFileLines, ShortNumbersReadAsTheLibraryReadsThem) {
    // A fixed seed gives the same 30000 words on every run, so a failure can be repeated.
    std::mt19937_64 random(30);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-30, 30);
    // The forms cycle with k % 6: padded exponent form, 15 and 17 significant digits, fixed
    // decimals, short exponent form and the shortest general form.
    const char* forms[] = {"%12.4E", "%.15g", "%.6f", "%.17g", "%.3e", "%g"};
    // Hand-picked words at the edges of rounding: negative zeros, a value that falls between two
    // doubles, a power of ten that is exact and the next that is not, and the smallest subnormal.
    std::vector<std::string> words = {"0.1",
                                      "-0",
                                      "-0.0E+00",
                                      "2.675",
                                      "9.007199254740993E15",
                                      "1E22",
                                      "1E23",
                                      "123456789012345e-22",
                                      "5e-324"};
    std::array<char, 64> text{};
    for (int k = 0; k < 30000; ++k) {
        const double x = mantissa(random) * std::pow(10.0, exponent(random));
        std::snprintf(text.data(), text.size(), forms[k % std::size(forms)], x);
        std::string word = text.data();
        // "%12.4E" pads with leading blanks, which a word split from a line never has.
        word.erase(0, word.find_first_not_of(' '));
        if (word.size() <= 25) words.push_back(word);  // a longer word is no number of a row
    }
    for (const auto& word : words) {
        double v = -99;
        ASSERT_TRUE(readnumber(word, v)) << word;
        const double library = std::strtod(word.c_str(), nullptr);
        // Bit patterns are compared because EXPECT_EQ on doubles would accept 0 for -0.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(v), std::bit_cast<std::uint64_t>(library)) << word;
    }
}

TEST(PlotFileLines, AutomaticOutputName) {
    struct Case {
        const char* grf;
        const char* ps;
    };
    // Only a trailing ".grf" of the last path component is replaced, after trailing blanks are
    // dropped; any other name gets ".ps" appended, so "two.grf.grf" becomes "two.grf.ps" and
    // "dir.grf/x" becomes "dir.grf/x.ps".
    const Case cases[] = {
        {"plot.grf", "plot.ps"},
        {"dir/a.grf  ", "dir/a.ps"},
        {"runs.grf.d/plot", "runs.grf.d/plot.ps"},
        {"runs.grf.d/plot.grf", "runs.grf.d/plot.ps"},
        {"two.grf.grf", "two.grf.ps"},
        {"results.grf.bak", "results.grf.bak.ps"},
        {"a.grf2", "a.grf2.ps"},
        {"dir.grf/x", "dir.grf/x.ps"},
        {"data.txt", "data.txt.ps"},
        {"noext", "noext.ps"},
    };
    for (const auto& c : cases) EXPECT_EQ(autoplotname(c.grf), c.ps) << c.grf;
}

class Reader : public PlotCmdTest {
protected:
    // Rows and columns count from 1 as in the plot file, the table from 0; column 1 holds x.
    double cell(int row, int col) { return listdata.table(row - 1, col - 1); }
};

TEST_F(Reader, BlocksOfRowsBecomeTheListDataAndScaleTheAxes) {
    openplot();
    // Neither the blank line nor the comment line ends the block, so all three rows form one
    // table.
    readplot(
        "# three columns\n"
        "1 10 -5\n"
        "\n"
        "# a comment does not end the block\n"
        "2 20 -4\n"
        "3.5 30 -3\n");
    EXPECT_EQ(messages(), "");
    EXPECT_TRUE(listdata.mode);
    EXPECT_EQ(listdata.rows, 3);
    EXPECT_EQ(listdata.ycols, 2);
    EXPECT_EQ(listdata.table.ext[0], 3);
    EXPECT_EQ(listdata.table.ext[1], 3);
    EXPECT_EQ(cell(3, 1), 3.5);
    EXPECT_EQ(cell(2, 2), 20);
    EXPECT_EQ(cell(1, 3), -5);
    // x 1..3.5 with a margin of 0.125; y -5..30 over both columns.
    EXPECT_NEAR(plotcoords.plotx0, 0.875, 1e-6);
    EXPECT_NEAR(plotcoords.plotx1, 3.625, 1e-6);
    // The same 5 percent margin on y: the width 35 gives 1.75, so -5..30 becomes -6.75..31.75.
    EXPECT_NEAR(plotcoords.ploty0, -6.75, 1e-6);
    EXPECT_NEAR(plotcoords.ploty1, 31.75, 1e-6);
    // The reader has closed its input: no plot file is in force and its unit is free.
    EXPECT_EQ(grfinput, 0);
    EXPECT_FALSE(unitholdsfile(grfunit));
}

TEST_F(Reader, ACommandLineEndsABlockAndTheNextBlockReplacesIt) {
    openplot();
    // The command line "autoscale=y" ends the two-column block; the three one-column rows after it
    // form a new table.
    readplot("1 5\n2 6\nautoscale=y\n5\n7\n9\n");
    EXPECT_EQ(messages(), "");
    EXPECT_EQ(listdata.rows, 3);
    EXPECT_EQ(listdata.ycols, 1);
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(cell(r, 1), r);  // a single column gets the row numbers as x
        EXPECT_EQ(cell(r, 2), 3 + 2 * r);
    }
    // x kept the range of the first block; y follows the second: 5..9.
    EXPECT_NEAR(plotcoords.plotx0, 0.95, 1e-6);
    // Width 1 of x 1..2 gives a margin of 0.05; width 4 of y 5..9 gives 0.2, hence 4.8..9.2.
    EXPECT_NEAR(plotcoords.plotx1, 2.05, 1e-6);
    EXPECT_NEAR(plotcoords.ploty0, 4.8, 1e-6);
    EXPECT_NEAR(plotcoords.ploty1, 9.2, 1e-6);
}

TEST_F(Reader, AutoscaleOffKeepsTheUserRange) {
    openplot();
    // With autoscale off, X0 and X1 stand as given and Y keeps the range openplot left, -250..250.
    readplot("autoscale=off X0=-1 X1=1\n1 100\n2 200\n");
    EXPECT_EQ(messages(), "");
    EXPECT_EQ(plotcoords.plotx0, -1);
    EXPECT_EQ(plotcoords.plotx1, 1);
    EXPECT_EQ(plotcoords.ploty0, -250);
    EXPECT_EQ(plotcoords.ploty1, 250);
}

TEST_F(Reader, ErrorsNameTheLineAndTheFileAndEndTheReading) {
    struct Case {
        std::string text;
        const char* message;
        int rows;
        int ycols;
    };
    // rows counts the rows stored before the faulty line and ycols is fixed by the first row of
    // the block, so "1 -nan" leaves 0 rows and 1 y column.
    const Case cases[] = {
        {"1 2 3\n1 2\n3 4\n", "Different number of columns in line 2", 1, 2},
        {"# c\n\n1 2\n3 x4\n", "Illegal number \"x4\" in line 4", 1, 1},
        {"1 2\n3 inf\n", "Illegal number \"inf\" in line 2", 1, 1},
        {"1 -nan\n", "Illegal number \"-nan\" in line 1", 0, 1},
        {"1 2\nINF 3\n", "Illegal number \"INF\" in line 2", 1, 1},
        {"-Infinity 3\n", "Illegal number \"-Infinity\" in line 1", 0, 1},
        {"1 2\n3 1E999\n", "Illegal number \"1E999\" in line 2", 1, 1},
        {"1 2\nfile other.grf\n3 4\n", "Illegal nested plot file in line 2", 1, 1},
        {"1 2\nfil other\n", "Illegal nested plot file in line 2", 1, 1},
        {"1 2\n" + std::string(1001, 'x') + "\n", "Line too long in line 2", 1, 1},
        {"1 2\n3 4 " + std::string(300000, '5') + "\n", "Line too long in line 2", 1, 1},
    };
    openplot();
    for (const auto& c : cases) {
        readplot(c.text, "bad.grf");
        EXPECT_EQ(messages(), "*** ERROR: " + std::string(c.message) + " of plot file \"" +
                                  path("bad.grf") + "\".\n")
            << c.text;
        EXPECT_TRUE(msgstate.error);
        EXPECT_EQ(listdata.rows, c.rows) << c.text;
        EXPECT_EQ(listdata.ycols, c.ycols) << c.text;
        EXPECT_EQ(grfinput, 0);
        EXPECT_FALSE(unitholdsfile(grfunit));
        // No value of a refused line, such as inf or 1E999, may reach the table.
        for (double v : listdata.table.elems) EXPECT_TRUE(std::isfinite(v));
    }
}

// A plot file cannot write a message line of its own: an "@/" in its words is text.
TEST_F(Reader, AWordOfThePlotFileMakesNoMessageLine) {
    openplot();
    // The "@/" stays inside the refused value, so the whole text prints as one message line.
    readplot("linewidth=\"1@/*** ERROR: forged\"\n");
    EXPECT_EQ(messages(),
              "*** ERROR: Illegal value \"1@/*** ERROR: forged\" for parameter "
              "\"linewidth\".\n");
    readplot("1 2@/3\n", "row.grf");
    EXPECT_EQ(messages(), "*** ERROR: Illegal number \"2@/3\" in line 1 of plot file \"" +
                              path("row.grf") + "\".\n");
}

TEST_F(Reader, TrailingBlanksBeyondTheLimitAreNoText) {
    openplot();
    // The 2000 blanks pass the 1000-character limit because trailing blanks are not counted.
    readplot("1 2" + std::string(2000, ' ') + "\n3 4\n");
    EXPECT_EQ(messages(), "");
    EXPECT_EQ(listdata.rows, 2);
    // Nor is the carriage return of a line that ends in one, as lines written elsewhere do.
    const std::string longest = "1 2 #" + std::string(995, 'c');  // 1000 characters
    readplot(longest + "\r\n" + longest + "\r\n");
    EXPECT_EQ(messages(), "");
    EXPECT_EQ(listdata.rows, 2);
}

TEST_F(Reader, AFailingCommandEndsTheReading) {
    openplot();
    // The unknown parameter stops the reading after two rows, so the row "7 8" is never stored and
    // the table keeps its three columns.
    readplot("1 2 3\n4 5 6\nnosuchparameter=1\n7 8\n");
    EXPECT_NE(messages(), "");
    EXPECT_EQ(listdata.rows, 2);
    EXPECT_EQ(listdata.ycols, 2);
    EXPECT_EQ(listdata.table.ext[1], 3);
}

TEST_F(Reader, AFileThatCannotBeOpened) {
    // Set beforehand so that the failed open is seen to clear the list mode.
    listdata.mode = true;
    // The name has no extension, and the message shows that ".grf" was added before opening.
    plot("file " + path("missing"));
    EXPECT_EQ(messages(),
              "*** ERROR: Cannot open input plot file \"" + path("missing.grf") + "\".\n");
    EXPECT_FALSE(listdata.mode);
    EXPECT_EQ(grfinput, 0);
}

TEST_F(Reader, OpensTheOutputItselfBeforeTheFirstCommand) {
    // No output is open, so the reader opens one named after the plot file, auto.ps, before the
    // comment command needs it.
    readplot("1 2\n2 3\ncomment first\n", "auto.grf");
    EXPECT_EQ(messages(), "");
    EXPECT_TRUE(plotout.noplotfile);  // completed and closed at the end of the file
    std::string ps = filetext("auto.ps");
    EXPECT_NE(ps.find("\n% comment first\n% first\n"), std::string::npos) << ps;
    EXPECT_NE(ps.find("%%Trailer"), std::string::npos);
}

TEST_F(Reader, AFileThatClosesItsOwnOutputEndsWithoutAMessage) {
    // The file closes its own output with "close", so the end of the reading finds nothing to
    // complete and says nothing.
    readplot("write %% hello\nclose\n", "closes.grf");
    EXPECT_EQ(messages(), "");
    EXPECT_FALSE(msgstate.error);
    EXPECT_NE(filetext("closes.ps").find("%% hello\n"), std::string::npos);
}

TEST_F(Reader, AFileThatOpensItsOutputKeepsItOpen) {
    // The file's own "ps" command opens mine.ps before any command needs an output, so no opens.ps
    // is made.
    readplot("ps " + path("mine.ps") + "\ncomment x\n", "opens.grf");
    EXPECT_EQ(messages(), "");
    EXPECT_FALSE(plotout.noplotfile);
    EXPECT_EQ(unitname(psunit), path("mine.ps"));
    EXPECT_FALSE(std::filesystem::exists(path("opens.ps")));
}

// An output named like the plot file being read would replace it while it is read: refused,
// under another spelling of the name too, and the output in force stays open.
TEST_F(Reader, AnOutputThatWouldReplaceThePlotFileIsRefused) {
    openplot();
    const std::string text = "1 2\nps file=" + path("self.grf") + "\nline\n";
    readplot(text, "self.grf");
    EXPECT_EQ(messages(), "*** ERROR: The PostScript file would replace the plot file \"" +
                              path("self.grf") + "\".\n");
    // The plot file is unchanged, so the refused output never opened it for writing.
    EXPECT_EQ(filetext("self.grf"), text);
    EXPECT_FALSE(plotout.noplotfile);
    EXPECT_EQ(unitname(psunit), path("plot.ps"));
    // The "." component spells the same file another way, and the refusal still holds.
    const std::string dotted = "ps file=" + (dir / "." / "dotted.grf").string() + "\n";
    readplot(dotted, "dotted.grf");
    EXPECT_EQ(filetext("dotted.grf"), dotted);
    EXPECT_NE(messages(), "");
    // A link to the plot file is the plot file, whatever its name.
    const std::string symbolic = "ps file=" + path("symbolic.out") + "\n";
    writefile("symbolic.grf", symbolic);
    // The plot file is opened through the link, and the output names the file the link points to.
    std::filesystem::create_symlink(path("symbolic.grf"), path("symbolic.out"));
    plot("file " + path("symbolic.grf"));
    EXPECT_EQ(messages(), "*** ERROR: The PostScript file would replace the plot file \"" +
                              path("symbolic.out") + "\".\n");
    EXPECT_EQ(filetext("symbolic.grf"), symbolic);
    const std::string hard = "ps file=" + path("hard.out") + "\n";
    writefile("hard.grf", hard);
    // A hard link shares the file itself, so the refusal cannot rest on the spelling of the name
    // alone.
    std::filesystem::create_hard_link(path("hard.grf"), path("hard.out"));
    plot("file " + path("hard.grf"));
    EXPECT_EQ(messages(), "*** ERROR: The PostScript file would replace the plot file \"" +
                              path("hard.out") + "\".\n");
    EXPECT_EQ(filetext("hard.grf"), hard);
}

TEST_F(Reader, AnOutputOpenBeforeIsLeftOpen) {
    openplot();
    readplot("comment inside\n");
    EXPECT_EQ(messages(), "");
    EXPECT_FALSE(plotout.noplotfile);
    EXPECT_EQ(sincemark(), "\n% comment inside\n% inside\n");
}

TEST_F(Reader, ARowFollowedByAnEmptyFileKeepsTheOldTable) {
    openplot();
    readplot("1 2\n3 4\n");
    // A file with no rows keeps the row count of the earlier table, while its y-column count reads
    // 0.
    readplot("# nothing but a comment\n", "empty.grf");
    EXPECT_EQ(messages(), "");
    EXPECT_EQ(listdata.rows, 2);
    EXPECT_EQ(listdata.ycols, 0);
}

TEST_F(Reader, ManyRowsGrowTheTable) {
    openplot();
    std::string text;
    for (int i = 1; i <= 5000; ++i)
        text += std::to_string(i) + " " + std::to_string(i % 7) + " " + std::to_string(-i) + "\n";
    readplot(text);
    EXPECT_EQ(messages(), "");
    ASSERT_EQ(listdata.rows, 5000);
    // 5000 rows of 3 columns: the table must grow to all 15000 values, stored row by row.
    EXPECT_EQ(listdata.table.elems.size(), 15000u);
    EXPECT_EQ(cell(4321, 1), 4321);
    EXPECT_EQ(cell(4321, 2), 4321 % 7);
    EXPECT_EQ(cell(4321, 3), -4321);
}

// A block is given room ahead from the length of its first row: rows longer than the first (fewer
// fit the rest of the file), shorter ones (more fit), and a small block after a large one all land
// whole, in a table of exactly their rows.
TEST_F(Reader, RowsLongerOrShorterThanTheFirstOfTheirBlock) {
    openplot();
    struct Case {
        const char* first;
        const char* rest;
        double firstx, firsty, lastx, lasty;
        int rows;
    };
    // The first case has rows longer than its first, the second rows shorter than its first, and
    // the third is a small block after the large ones.
    const Case cases[] = {
        {"1 2", "123456.5 7654321.25", 1, 2, 123456.5, 7654321.25, 3000},
        {"1000000.125 2000000.5", "3 4", 1000000.125, 2000000.5, 3, 4, 2000},
        {"5 6", "7 8", 5, 6, 7, 8, 3},
    };
    for (const auto& c : cases) {
        std::string text = c.first;
        text += '\n';
        for (int r = 2; r <= c.rows; ++r) text.append(c.rest).append(1, '\n');
        // "autoscale=y" ends the block, and a comment line follows so that the block's end is not
        // the end of the file.
        text += "autoscale=y\n# after the block\n";
        readplot(text);
        EXPECT_EQ(messages(), "") << c.first;
        ASSERT_EQ(listdata.rows, c.rows) << c.first;
        EXPECT_EQ(listdata.table.ext[0], c.rows) << c.first;
        // Exactly two values per row: no room set aside for the block is left in the table.
        EXPECT_EQ(listdata.table.elems.size(), 2u * static_cast<std::size_t>(c.rows)) << c.first;
        EXPECT_EQ(cell(1, 1), c.firstx) << c.first;
        EXPECT_EQ(cell(1, 2), c.firsty) << c.first;
        EXPECT_EQ(cell(c.rows, 1), c.lastx) << c.first;
        EXPECT_EQ(cell(c.rows, 2), c.lasty) << c.first;
    }
}

using ReaderDeathTest = Reader;

TEST_F(ReaderDeathTest, SafeModeRefusesAPlotFileOutside) {
    // The child points stdout at stderr and the screen record at std::cout, so the "Restricted
    // filename" message reaches the stream EXPECT_EXIT matches; in safe mode a name reaching up
    // with "../" ends the program with code 1.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            screenrecord = &std::cout;
            execrecord.safemode = true;
            grfopen("../data.grf");
        },
        ::testing::ExitedWithCode(1), "Restricted filename");
}

}  // namespace
