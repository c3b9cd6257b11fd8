// Physics of whole vapron runs as the report prints it: the ideal-gas relation in a stage held
// at the bath temperature, and the signs of work and heat when a piston compresses the gas.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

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

// Splits the console report into stages of rows; the plot file's name holds no ".", so no
// outside command runs.
Report runvapron() {
    fs::path dir = fs::temp_directory_path() / ("vapron_physics_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "phys.par") << parameters;
    std::string command =
        "cd '" + dir.string() + "' && '" + std::string(TEST_BIN_DIR) + "/vapron' phys.par phys";
    Report report;
    FILE* out = popen(command.c_str(), "r");
    if (!out) {
        ADD_FAILURE() << "cannot run " << command;
        return report;
    }
    std::vector<std::string> names;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, out)) {
        std::string line(buf);
        if (!line.empty() && line.back() == '\n') line.pop_back();
        if (line.rfind("Number of particles (scaled) :", 0) == 0)
            report.ntotal = std::stod(line.substr(30, 12));
        if (line.rfind("Stage ", 0) == 0) {
            report.stages.emplace_back();
            names.clear();
            continue;
        }
        if (line.empty())  // a table ends at the first empty line after it
            names.clear();
        if (report.stages.empty() || line.size() < 12) continue;
        if (line.substr(0, 12) == "        Time") {
            for (size_t c = 0; c + 12 <= line.size(); c += 12) {
                auto cell = line.substr(c, 12);
                names.push_back(cell.substr(cell.find_first_not_of(' ')));
            }
            continue;
        }
        bool total = line.find("Total") != std::string::npos;
        if (total) line.resize(12 * names.size(), ' ');
        if (names.empty() || line.size() != 12 * names.size() ||
            line.find('[') != std::string::npos)
            continue;
        Row row;
        for (size_t j = 0; j < names.size(); ++j) row[names[j]] = line.substr(12 * j, 12);
        if (total)
            report.stages.back().total = row;
        else
            report.stages.back().rows.push_back(row);
    }
    EXPECT_EQ(pclose(out), 0);
    fs::remove_all(dir);
    return report;
}

TEST(ReportPhysics, IdealGasHeldAndCompressed) {
    Report report = runvapron();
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

}  // namespace
