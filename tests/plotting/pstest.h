// Helpers of the plotting tests: a fixture with a fresh foundation and plot state, a scratch
// directory and the captured messages, which checks every PostScript file a test leaves with
// Ghostscript.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

// Runs Ghostscript's bbox device over the file. Returns an empty text when it runs without
// error and what every page draws, wherever it lies, is inside the file's %%BoundingBox;
// otherwise what went wrong.
std::string gscheck(const std::filesystem::path& file);

// Renders the file through Ghostscript with tests/e2e/inkcheck.ps before it, which says what
// counts as one text, which texts a frame placed, what gap these keep and what tolerance holds.
// Returns an empty text when no two of its texts overlap, no two texts of frames (of one or of
// two) stand closer than their gap, no text of a frame stands on a frame line or inside a frame
// box, no text or stroked line reaches outside the file's %%BoundingBox and the file shows a
// page; otherwise the faults, one a line: the first 40 and a line that says more were found, or
// all of them.
std::string inkcheck(const std::filesystem::path& file, bool allfaults = false);

// One text of a page as the ink check measures it: its pieces joined, the box of their ink in
// points of the page, from its lower left corner, the frame that placed it (counted from 1 in
// the file, 0 for a text of another command) and its size (the largest font size of its pieces).
struct InkText {
    int page = 0;
    std::string text;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int frame = 0;
    double size = 0;
};

// Every text that the file shows, in the order shown; empty when Ghostscript fails.
std::vector<InkText> inktexts(const std::filesystem::path& file);

class PlotTest : public ::testing::Test {
protected:
    std::filesystem::path dir;
    std::ostringstream screen;
    bool beyondpage = false;  // the test draws beyond the page on purpose: the ink check of its
                              // files looks only for texts on texts

    void SetUp() override;
    // Closes an output left open, then checks every .ps file of the directory with gscheck and
    // inkcheck, unless TEST_SKIP_GSCHECK is set (the shuffled pass, whose files the single tests
    // check).
    void TearDown() override;

    std::string path(const std::string& name) const { return (dir / name).string(); }

    // Opens an a4 portrait output "plot.ps" in the directory and marks its end.
    void openplot(const char* orientation = "portrait", const char* size = "a4");

    // The messages written since the last call.
    std::string messages();

    // The whole file, and the lines written to the open output since the last mark.
    std::string filetext(const std::string& name = "plot.ps") const;
    void mark();
    std::string sincemark();

private:
    std::size_t markpos = 0;
};

// The text split into lines without their line ends.
std::vector<std::string> splitlines(const std::string& text);

// The aligned texts of the PostScript output, in order: their pieces joined, a raised piece
// after "^".
std::vector<std::string> alignedtexts(const std::string& output);

// How often the part stands in the text, overlapping places counted.
int countof(const std::string& text, const std::string& part);
