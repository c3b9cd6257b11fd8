// Physics of whole vapron runs as the report prints it: the ideal-gas relation in a stage held
// at the bath temperature, the signs of work and heat when a piston compresses the gas, a gas
// that its bath holds at the bath's temperature without a drift of its entropy sum, and a piston
// at rest that reads 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "simtest.h"

namespace {

namespace fs = std::filesystem;

constexpr double boltzmann = 1.38064852e-23;

constexpr const char* parameters = R"(N = 2000
NTOTAL = 1e20
MASS = 6.6e-26
BOX = 1e-2, 1e-2, 1e-2
TEMPINIT = 250, SEED = 99
TITLE = 'Ideal gas'
REPORT = 'Time,Temperature,Pressure,Volume,dHeat,dWork,Work,E-E0-H+W'
DT = 2e-7, DTPRINT = 2e-5, DTAVE = 2e-5
STAGE = 'Isothermal'
DURATION = 2e-4
TEMPHEATER = 300, RHEAT = 5e4, RMIX = 5e4
STAGE = 'Compression'
DURATION = 4e-4
WALLMASS = 2e-5, PRESSEXT = 1.2e6, PRESSEXT0 = 0, TAUP = 5e-5
)";

// One printed row: the 12-character cells by column name.
using Row = std::map<std::string, std::string>;

struct Stage {
    std::vector<Row> rows;
    Row total;
};

struct Report {
    double ntotal = 0;
    std::vector<Stage> stages;
};

double value(const Row& row, const std::string& name) {
    auto it = row.find(name);
    if (it == row.end()) ADD_FAILURE() << "no column " << name;
    return it == row.end() ? NAN : std::stod(it->second);
}

// Runs vapron on the parameters and splits its console report into stages of rows.
Report runreport(const std::string& text) {
    sim::ScratchDir dir;
    sim::writefile(dir.path / "phys.par", text);
    auto run = sim::runvapron(dir.path, "phys.par phys.grf");
    EXPECT_EQ(run.status, 0) << run.out;
    Report report;
    struct Cell {
        std::string name;
        size_t end;  // where the cell ends in the line: its name is right-justified in it
    };
    std::vector<Cell> cells;
    std::istringstream in(run.out);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("Number of particles (scaled) :", 0) == 0)
            report.ntotal = std::stod(line.substr(30, 12));
        if (line.rfind("Stage ", 0) == 0) {
            report.stages.emplace_back();
            cells.clear();
            continue;
        }
        if (line.empty())  // a table ends at the first empty line after it
            cells.clear();
        if (report.stages.empty() || line.size() < 12) continue;
        if (line.substr(0, 12) == "        Time") {
            for (size_t b = line.find_first_not_of(' '); b != std::string::npos;
                 b = line.find_first_not_of(' ', b)) {
                size_t e = std::min(line.find(' ', b), line.size());
                cells.push_back({line.substr(b, e - b), e});
                b = e;
            }
            continue;
        }
        size_t width = cells.empty() ? 0 : cells.back().end;
        bool total = line.find("Total") != std::string::npos;
        if (total) line.resize(width, ' ');
        if (cells.empty() || line.size() != width || line.find('[') != std::string::npos) continue;
        Row row;
        size_t start = 0;
        for (const auto& cell : cells) {
            row[cell.name] = line.substr(start, cell.end - start);
            start = cell.end;
        }
        if (total)
            report.stages.back().total = row;
        else
            report.stages.back().rows.push_back(row);
    }
    return report;
}

TEST(ReportPhysics, IdealGasHeldAndCompressed) {
    Report report = runreport(parameters);
    ASSERT_DOUBLE_EQ(report.ntotal, 1e20);
    ASSERT_EQ(report.stages.size(), 2u);
    const auto& hold = report.stages[0];
    const auto& squeeze = report.stages[1];
    ASSERT_EQ(hold.rows.size(), 11u);
    ASSERT_EQ(squeeze.rows.size(), 21u);

    // Once the averaging window is full, p V = N k T within a few percent.
    for (size_t i = 1; i < hold.rows.size(); ++i) {
        const auto& row = hold.rows[i];
        double t = value(row, "Temperature");
        double pv = value(row, "Pressure") * value(row, "Volume");
        EXPECT_NEAR(pv / (report.ntotal * boltzmann * t), 1.0, 0.05) << "row " << i;
    }
    // The bath has brought the gas from 250 K to its own temperature.
    EXPECT_NEAR(value(hold.rows.back(), "Temperature"), 300, 30);
    EXPECT_EQ(value(hold.total, "dWork"), 0);

    // The piston compresses the gas: the volume shrinks, the gas does negative work and,
    // held by the bath, gives off heat; the energy balance stays closed.
    const auto& first = squeeze.rows.front();
    const auto& last = squeeze.rows.back();
    EXPECT_LT(value(last, "Volume"), 0.5 * value(first, "Volume"));
    EXPECT_LT(value(squeeze.total, "dWork"), 0);
    EXPECT_LT(value(last, "Work"), value(first, "Work"));
    EXPECT_LT(value(squeeze.total, "dHeat"), 0);
    EXPECT_NEAR(value(last, "Pressure") * value(last, "Volume") /
                    (report.ntotal * boltzmann * value(last, "Temperature")),
                1.0, 0.05);
    for (const auto* stage : {&hold, &squeeze})
        for (const auto& row : stage->rows) EXPECT_LT(std::abs(value(row, "E-E0-H+W")), 1e-9);
}

// A gas that starts at its bath's temperature: the bath draws each new energy from the Maxwell
// law, so the gas stays at the bath's temperature (an exponential law left it 4.7 % hotter at
// this rate), and the sum of heat over temperature, taken in the middle of each step's heat
// exchange, does not drift (taken after it, it fell by 0.37 NTOTAL k between the rows compared).
// Each average spans 250 relaxation times of the bath; over seeds 1 to 8 the temperatures spread
// by 0.2 % and the entropy sums by 0.006 NTOTAL k.
TEST(ReportPhysics, BathHoldsItsTemperatureWithoutEntropyDrift) {
    constexpr const char* steady = R"(N = 2000
NTOTAL = 1e20
MASS = 6.6e-26
BOX = 1e-2, 1e-2, 1e-2
TEMPINIT = 300, SEED = 7
TITLE = 'Steady bath'
REPORT = 'Time,Temperature,Entropy'
DT = 1e-6, DTPRINT = 2.5e-3, DTAVE = 2.5e-3
STAGE = 'Warm-up'
DURATION = 5e-4
TEMPHEATER = 300, RHEAT = 1e5, RMIX = 1e5
STAGE = 'Steady'
DURATION = 1e-2
)";
    Report report = runreport(steady);
    ASSERT_EQ(report.stages.size(), 2u);
    const auto& rows = report.stages[1].rows;
    ASSERT_EQ(rows.size(), 5u);  // step 1, then every 2500 steps
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_NEAR(value(rows[i], "Temperature") / 300, 1.0, 0.01) << "row " << i;
    double nk = report.ntotal * boltzmann;
    EXPECT_NEAR((value(rows.back(), "Entropy") - value(rows[1], "Entropy")) / nk, 0.0, 0.03);
}

// A piston under the pressure of the gas below it stays where it is: the velocity that moved it,
// averaged over the stage, is its rise over the stage's time, which spreads by 0.017 m/s over
// seeds 1 to 8. The velocity at the end of each step held the step's whole acceleration and
// read -p A DT / (2 WALLMASS) = -20.7 m/s.
TEST(ReportPhysics, PistonAtRestReadsNoVelocity) {
    constexpr const char* atrest = R"(N = 2000
NTOTAL = 1e20
MASS = 6.6e-26
BOX = 1e-2, 1e-2, 1e-2
TEMPINIT = 300, SEED = 5
TITLE = 'Piston at rest'
REPORT = 'Time,vwall,Volume'
DT = 1e-6, DTPRINT = 1e-2, DTAVE = 1e-2
STAGE = 'Held by its own weight'
DURATION = 1e-2
TEMPHEATER = 300, RHEAT = 1e4, RMIX = 1e4
WALLMASS = 1e-6, PRESSEXT = 414194.556, PRESSEXT0 = -1
)";
    Report report = runreport(atrest);
    ASSERT_EQ(report.stages.size(), 1u);
    const auto& rows = report.stages[0].rows;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NEAR(value(rows.back(), "vwall"), 0.0, 0.1);
    EXPECT_NEAR(value(rows.back(), "Volume") / 1e-6, 1.0, 0.03);
}

}  // namespace
