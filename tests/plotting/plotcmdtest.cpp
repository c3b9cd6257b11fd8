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
    words.assign(maxpars, std::string());
}

void PlotCmdTest::TearDown() {
    PlotTest::TearDown();
    resetlanguage();
}

void PlotCmdTest::plot(std::string_view statement) {
    msgstate.error = false;
    int count = splitgrfline(statement, words);
    plotcmd(words, count);
    if (!msgstate.error) grfreader(words, count);
}

std::string PlotCmdTest::writefile(const std::string& name, std::string_view text) {
    std::ofstream(path(name), std::ios::binary) << text;
    return path(name);
}

void PlotCmdTest::readplot(std::string_view text, const std::string& name) {
    plot("file " + writefile(name, text));
}
