// The fixture of the plot command's tests: the plot writer's fixture with the language layer
// reset too, and statements run as the executor runs them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/words.h"
#include "language/evalcontext.h"

#include "pstest.h"

class PlotCmdTest : public PlotTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs one plot statement, the words after "plot", split as a plot-file line is: the error
    // flag is cleared first, then plotcmd, then grfreader unless plotcmd failed.
    void plot(std::string_view statement);

    // Writes the text into the file of the directory; returns its path.
    std::string writefile(const std::string& name, std::string_view text);

    // Writes the plot file and reads it with "plot file".
    void readplot(std::string_view text, const std::string& name = "data.grf");

    // Writes the plot file as name.grf and draws it into an output of its own, name.ps, closed.
    void drawplot(std::string_view text, const std::string& name);

    std::vector<std::string> texts;
    std::vector<Word> words;
    std::unique_ptr<EvalContext> ev =
        std::make_unique<EvalContext>();  // the statements' evaluations
};
