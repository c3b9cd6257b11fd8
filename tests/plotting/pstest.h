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

class PlotTest : public ::testing::Test {
protected:
    std::filesystem::path dir;
    std::ostringstream screen;

    void SetUp() override;
    // Closes an output left open, then checks every .ps file of the directory with gscheck,
    // unless TEST_SKIP_GSCHECK is set (the shuffled pass, whose files the single tests check).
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

// How often the part stands in the text, overlapping places counted.
int countof(const std::string& text, const std::string& part);
