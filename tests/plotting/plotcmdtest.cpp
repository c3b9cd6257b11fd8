/*
 * Runs plot statements in tests the way the executor does. Each statement is split like a
 * plot-file line and handed to plotcmd, and grfreader then reads the plot unless plotcmd set the
 * error flag. The file helpers write a plot file into the test directory before reading it.
 */
#include "plotcmdtest.h"

#include <fstream>

#include "foundation/execrecord.h"
#include "foundation/messages.h"
#include "language/reset.h"
#include "plotting/grfreader.h"
#include "plotting/plotcmd.h"

void PlotCmdTest::SetUp() {
    PlotTest::SetUp();
    resetlanguage();
    texts.assign(maxpars, std::string());
    words.assign(maxpars, Word{});
}

void PlotCmdTest::TearDown() {
    PlotTest::TearDown();
    resetlanguage();
}

void PlotCmdTest::plot(std::string_view statement) {
    // The flag is cleared first so that the check below sees only this statement's errors.
    clearerrflag();
    int count = splitgrfline(statement, texts);
    for (int k = 0; k < count; ++k)
        words[static_cast<std::size_t>(k)].text = texts[static_cast<std::size_t>(k)];
    plotcmd(*ev, words, count);
    if (!msgstate.error) grfreader(*ev);
}

std::string PlotCmdTest::writefile(const std::string& name, std::string_view text) {
    std::ofstream(path(name), std::ios::binary) << text;
    return path(name);
}

void PlotCmdTest::readplot(std::string_view text, const std::string& name) {
    plot("file " + writefile(name, text));
}

void PlotCmdTest::drawplot(std::string_view text, const std::string& name) {
    // Opening the output before reading and closing it after gives name.ps a complete document.
    plot("ps " + path(name + ".ps"));
    readplot(text, name + ".grf");
    plot("close");
}
