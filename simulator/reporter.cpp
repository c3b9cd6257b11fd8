#include "simulator/reporter.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "simulator/console.h"
#include "simulator/format.h"
#include "simulator/memory.h"
#include "simulator/plotwriter.h"
#include "simulator/reader.h"

namespace sim {

// Steps in the time t at the current DT (0 when DT is not positive).
static int timesteps(double t) { return runstate.DT > 0 ? nint(t / runstate.DT) : 0; }

// The report interval in steps; an interval below half a step prints every step.
static int printinterval() { return std::max(1, timesteps(runstate.DTPRINT)); }

static double averagemass() {
    double sum = 0;
    for (double m : MASS) sum += m;
    return sum / runstate.N;
}

// Temperature of the simulated particles, and the largest squared speed among them into v2max.
static double kinetictemperature(double& v2max) {
    double sum = 0;
    double top = 0;
    const Vec3* v = V.data();
    const double* m = MASS.data();
    for (int i = 0; i < runstate.N; ++i) {
        double v2 = squared(v[i]);
        sum += m[i] * v2;
        top = std::max(top, v2);
    }
    v2max = top;
    return 0.5 * sum / (halfdof(runstate.N) * boltzmann);
}

// The temperature and the largest squared speed of a step, taken again only when a speed has
// changed since they were last taken: the walls reverse velocities and the free flight moves
// positions, which leaves every term of the sums as it was. A stage start takes them afresh,
// as its masses may be new.
static void temperature(bool fresh) {
    auto& rep = report;
    if (!fresh && rep.speedstaken == speedchanges) return;
    rep.T = kinetictemperature(rep.v2max);
    rep.speedstaken = speedchanges;
}

static StageRec currentstage() {
    const auto& r = runstate;
    StageRec s;
    s.STOREHEAT = r.STOREHEAT;
    s.STOREWORK = r.STOREWORK;
    s.NTOTAL = r.NTOTAL;
    s.BOX = BOX;
    s.TEMPINIT = r.TEMPINIT;
    s.TEMPHEATER = r.TEMPHEATER;
    s.TEMPNEW = r.TEMPNEW;
    s.VOLNEW = r.VOLNEW;
    s.PRESSEXT = r.PRESSEXT;
    s.PRESSEXT0 = r.PRESSEXT0;
    s.DURATION = r.DURATION;
    s.DT = r.DT;
    s.RHEAT = r.RHEAT;
    s.WALLMASS = r.WALLMASS;
    s.TAUP = r.TAUP;
    s.RMIX = r.RMIX;
    s.DTPRINT = r.DTPRINT;
    s.DTAVE = r.DTAVE;
    s.mass = averagemass();
    s.TITLE = TITLE;
    return s;
}

static void banner() {
    const auto& r = runstate;
    putline("");
    putline("VAPRON 1.2: Ideal gas simulator" + std::string(trimright(TITLE)));
    putline("");
    putline("Number of particles (scaled) :" + realstr(r.NTOTAL) + " (" + num(r.NTOTAL / avogadro) +
            " mol)");
    putline("Number of particles simulated:" + int12(r.N) + " (" + num(r.SCALE) + " times less)");
    putline("Scale of fluctuations        :" + realstr(std::sqrt(r.SCALE)) + " times too large");
}

// The parameter lines of a stage start: those that changed since the stage before.
static void parameterlines(int stage, const StageRec& now) {
    const auto& p = report.PREV;
    const auto& r = runstate;
    auto line = [](const char* label, const std::string& rest) { putline(label + rest); };
    auto percent = [&](double rate) {
        return " (" + num(rate * 100 * r.DT) + "% of particles per step)";
    };
    auto steps = [](double t) { return " (" + plain(timesteps(t)) + " steps)"; };
    bool dtchanged = now.DT != p.DT;
    if (now.mass != p.mass)
        line("Average particle mass        :",
             realstr(now.mass) + " kg (" + num(now.mass * (avogadro * gramsperkg)) + " g/mol)");
    if (now.BOX != p.BOX)
        line("Box size                     :",
             realstr(BOX[0]) + " m x " + num(BOX[1]) + " m x " + num(BOX[2]) +
                 " m = " + num(BOX[0] * BOX[1] * BOX[2]) + " m^3");
    if (stage == 0) {
        line("Initial temperature          :", realstr(r.TEMPINIT) + " K");
        line("Random number generator seed :", int12(std::llabs(r.SEED)));
    }
    if (now.DURATION != p.DURATION)
        line("Duration                     :", realstr(r.DURATION) + " s");
    if (dtchanged) line("Time step                    :", realstr(r.DT) + " s");
    if ((now.DURATION != p.DURATION || dtchanged) && r.NSTEPS > 0)
        line("Number of time steps         :", int12(r.NSTEPS));
    if (now.TEMPHEATER != p.TEMPHEATER)
        line("Heat bath temperature        :", realstr(r.TEMPHEATER) + " K");
    if (now.TEMPNEW != p.TEMPNEW) line("Target temperature           :", realstr(r.TEMPNEW) + " K");
    if (now.VOLNEW != p.VOLNEW) line("Target volume                :", realstr(r.VOLNEW) + " m^3");
    if (now.PRESSEXT != p.PRESSEXT)
        line("External pressure            :", realstr(r.PRESSEXT) + " Pa");
    if (now.PRESSEXT0 != p.PRESSEXT0)
        line("External start pressure      :", realstr(r.PRESSEXT0) + " Pa");
    if (now.RHEAT != p.RHEAT || dtchanged)
        line("Heating per particle & time  :", realstr(r.RHEAT) + " events/s" + percent(r.RHEAT));
    if (now.WALLMASS != p.WALLMASS)
        line("Mass of movable wall         :", realstr(r.WALLMASS) + " kg");
    if (now.TAUP != p.TAUP) line("Time const. for ext. pressure:", realstr(r.TAUP) + " s");
    if (now.RMIX != p.RMIX || dtchanged)
        line("Mixing per particle & time   :", realstr(r.RMIX) + " events/s" + percent(r.RMIX));
    if (now.DTPRINT != p.DTPRINT)
        line("Reporting time interval      :", realstr(r.DTPRINT) + " s" + steps(r.DTPRINT));
    if (now.DTAVE != p.DTAVE)
        line("Averaging time               :", realstr(r.DTAVE) + " s" + steps(r.DTAVE));
}

static void stagestart(int stage) {
    auto& rep = report;
    if (stage == 0) {
        banner();
    } else {
        putline("");
        putline("");
        putline("Stage " + plain(stage) + ": " + std::string(trimright(TITLE)));
        putline("");
        rep.PREV = rep.STAGEPAR[stage - 1];
        // A stage that runs no step keeps its place on the time axis of the plot.
        rep.TSTAGE[stage] = runstate.TIME;
    }
    runstate.NSTEPS = stagesteps();
    StageRec now = currentstage();
    parameterlines(stage, now);
    rep.STAGEPAR[stage] = now;
    if (stage == 1) rep.E0 = runstate.NTOTAL * onehalfk * rep.T;
}

constexpr std::size_t namelen = 20;  // a name of REPORT is cut to this length to be looked up

// How a column's value cell is made.
enum class Cell { time, step, average, current, heatshare, balance };

// A reportable column: the step quantity its cell shows and the quantity whose stage sum its sum
// cell shows (qnone: no sum).
struct Column {
    const char* name;
    const char* unit;
    Cell cell;
    QuantityIndex q;
    QuantityIndex sumq;
    bool zeroline;
};
static constexpr Column columns[] = {
    {"Time", "t [s]", Cell::time, qnone, qnone, false},
    {"Step", "", Cell::step, qnone, qnone, false},
    {"MaxDisp", "", Cell::average, qmaxdisp, qnone, false},
    {"%Coll", "", Cell::average, qcollisions, qnone, false},
    {"Temperature", "T [K]", Cell::average, qtemperature, qnone, false},
    {"Energy", "U [J]", Cell::average, qenergy, qnone, false},
    {"dEntropy", "dQ/T [J/K]", Cell::average, qentropy, qentropy, true},
    {"Entropy", "Q/T [J/K]", Cell::average, qrunentropy, qnone, true},
    {"Pressure", "p [Pa]", Cell::average, qpressure, qnone, false},
    {"ExtPressure", "p_ext [Pa]", Cell::current, qextpressure, qnone, false},
    {"vwall", "v_wall [m/s]", Cell::average, qvwall, qnone, false},
    {"Volume", "V [m^3]", Cell::average, qvolume, qnone, false},
    {"dHeat", "dQ [J]", Cell::average, qheat, qheat, true},
    {"Heat", "Q [J]", Cell::average, qrunheat, qnone, true},
    {"%Heat/E", "dQ/U [%]", Cell::heatshare, qnone, qnone, true},
    {"dWork", "dW [J]", Cell::average, qwork, qwork, true},
    {"Work", "W [J]", Cell::average, qrunwork, qnone, true},
    {"E-E0-H+W", "[J]", Cell::balance, qnone, qnone, false},
    {"Ideality", "pV/NkT", Cell::average, qideality, qnone, false},
};

// Calls visit with each name of REPORT as it is looked up: without blanks around it and cut to
// namelen; blank names are skipped.
template <class Visit>
static void eachname(Visit visit) {
    std::string_view list = REPORT;
    while (!trimright(list).empty()) {
        auto comma = list.find(',');
        auto name = trimleft(list.substr(0, comma));
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        name = trimright(name.substr(0, std::min(name.size(), namelen)));
        if (!name.empty()) visit(name);
    }
}

// The column of a name of REPORT; none when the name is not in the table.
static const Column* findcolumn(std::string_view name) {
    auto found = std::find_if(std::begin(columns), std::end(columns),
                              [&](const Column& c) { return name == c.name; });
    return found == std::end(columns) ? nullptr : found;
}

// The average of quantity j over the first steps of a stage, where the window holds all of them.
static double stageaverage(QuantityIndex j, int step) {
    int m = std::min(step, report.window.length);
    return m > 0 ? report.QSUM[j] / m : 0;
}

// The steps of the stage's moving averages: those of DTAVE, at least one, at most the stage's.
static int windowlength() {
    return std::max(1, std::min(timesteps(runstate.DTAVE), runstate.NSTEPS));
}

// Sets kept to the quantities whose averages the row of REPORT shows, each once, and slot to
// their places among them.
static void keepquantities(std::vector<QuantityIndex>& kept, std::array<int, nquant>& slot) {
    kept.clear();
    slot.fill(-1);
    auto keep = [&](QuantityIndex j) {
        if (slot[j] >= 0) return;
        slot[j] = static_cast<int>(kept.size());
        kept.push_back(j);
    };
    eachname([&keep](std::string_view name) {
        const Column* column = findcolumn(name);
        if (!column) return;
        if (column->cell == Cell::average) keep(column->q);
        if (column->cell == Cell::heatshare) keep(qheat), keep(qenergy);
    });
}

// Until the window is full its sums are those of the stage, added in the same order, so the
// steps are kept only when the stage is longer than the window: a long averaging time costs
// no memory. Only the quantities whose averages the row shows are kept.
static void windowsetup() {
    auto& rep = report;
    rep.QSUM.fill(0);
    keepquantities(rep.kept, rep.slot);
    windowstart(rep.window, windowlength(), runstate.NSTEPS, static_cast<int>(rep.kept.size()));
    if (runstate.STOREHEAT < 0) rep.Q2 = 0;
    if (runstate.STOREWORK < 0) rep.WTOT = 0;
}

// The temperature of the gas in the middle of the step's heat exchange, from its temperature t
// after it: the heat bath changed the kinetic energy of the simulated particles by DHEAT / SCALE,
// and the mixing keeps it. Taken after the exchange, the temperature would hold the heat just
// brought in, and the sum of heat over temperature would fall steadily in a gas at rest in its
// bath. Never below half of t, which it is when the gas was at rest before.
static double heatingtemperature(double t) {
    const auto& r = runstate;
    double before = t - r.DHEAT / r.SCALE / (halfdof(r.N) * boltzmann);
    return std::max(0.5 * (before + t), 0.5 * t);
}

// The quantities of a step, the run and stage sums, and the window.
static void takestep() {
    const auto& r = runstate;
    auto& rep = report;
    auto& q = rep.Q;
    double t = rep.T;
    double volume = BOX[0] * BOX[1] * BOX[2];
    rep.SUMHEAT += r.DHEAT;
    rep.SUMWORK += r.DWORK;
    // A step without heat changes no entropy, also in a gas at rest (T = 0), and the ideality of
    // a gas at rest is taken as 0: every value the report writes is a number.
    double dentropy = r.DHEAT == 0 ? 0 : r.DHEAT / heatingtemperature(t);
    rep.SUMENTROPY += dentropy;
    q[qtemperature] = t;
    q[qpressure] = r.PRESS;
    q[qheat] = r.DHEAT;
    q[qmaxdisp] = std::sqrt(rep.v2max) * r.DT;
    q[qideality] = t == 0 ? 0 : r.PRESS * volume / (t * boltzmann * r.NTOTAL);
    q[qvolume] = volume;
    q[qwork] = r.DWORK;
    // In single precision, as the share of wall hits has always been computed.
    q[qcollisions] = static_cast<float>(r.NCOLL) * 100.0f / static_cast<float>(r.N);
    q[qenergy] = t * onehalfk * r.NTOTAL;
    q[qentropy] = dentropy;
    q[qextpressure] = r.PEXT;
    q[qvwall] = r.VMOVED;
    q[qrunheat] = rep.SUMHEAT;
    q[qrunwork] = rep.SUMWORK;
    q[qrunentropy] = rep.SUMENTROPY;
    if (r.STOREHEAT == 1) rep.Q2 += r.DHEAT;
    if (r.STOREWORK == 1) rep.WTOT += r.DWORK;
    for (int j = 0; j < nquant; ++j) rep.QSUM[j] += q[j];
    std::array<double, nquant> kept;
    for (std::size_t i = 0; i < rep.kept.size(); ++i) kept[i] = q[rep.kept[i]];
    windowadd(rep.window, std::span(kept).first(rep.kept.size()));
}

// The 12-character text of a value the report writes. A value that is not a number ends the
// run: the console and the plot file hold numbers only.
static std::string numbercell(double x, std::string_view name) {
    if (!std::isfinite(x)) fatmsg("Quantity " + std::string(name) + " is not a finite number.");
    return realstr(x);
}

// The text of the moving average of quantity j at the step, as adding up its window in order and
// dividing gives it: from the running sums of the window when they decide the text, else from
// the window added up.
static std::string averagecell(QuantityIndex j, int step, std::string_view name) {
    const auto& w = report.window;
    if (!windowfull(w)) return numbercell(stageaverage(j, step), name);
    int k = report.slot[j];
    auto bounds = windowbounds(w, k);
    if (auto text = realstrbetween(bounds.lo, bounds.hi)) return *text;
    return numbercell(windowaverage(w, k), name);
}

// The heat in percent of the energy of the gas; 0 while the gas is at rest and has none.
static double heatshare(double heat, double energy) {
    return energy == 0 ? 0 : 100 * heat / energy;
}

// The heat share of the moving averages of heat and energy, made as averagecell makes one
// average.
static std::string heatsharecell(int step, std::string_view name) {
    const auto& w = report.window;
    if (!windowfull(w))
        return numbercell(heatshare(stageaverage(qheat, step), stageaverage(qenergy, step)), name);
    int kh = report.slot[qheat], ke = report.slot[qenergy];
    auto h = windowbounds(w, kh), e = windowbounds(w, ke);
    if (e.lo == 0 && e.hi == 0) return realstr(0);
    // The share follows each average in one direction while the energy keeps its sign, so its
    // bounds are at the corners.
    if (e.lo > 0 || e.hi < 0) {
        double corners[] = {heatshare(h.lo, e.lo), heatshare(h.lo, e.hi), heatshare(h.hi, e.lo),
                            heatshare(h.hi, e.hi)};
        auto [lo, hi] = std::minmax_element(std::begin(corners), std::end(corners));
        if (auto text = realstrbetween(*lo, *hi)) return *text;
    }
    return numbercell(heatshare(windowaverage(w, kh), windowaverage(w, ke)), name);
}

// The width of the Step cells of a stage: 8, or more when its last step needs them, so that a
// blank always parts the cell from the one before it.
static std::size_t stepwidth() {
    return std::max<std::size_t>(8, std::to_string(runstate.NSTEPS).size() + 1);
}

// The width of a column's cells: that of its values, or more when its name or unit text would
// fill it, so that a blank parts every cell of the two header lines from the one before it.
static std::size_t cellwidth(const Column& column) {
    std::size_t width = column.cell == Cell::step ? stepwidth() : realwidth;
    for (std::string_view head : {column.name, column.unit})
        width = std::max(width, head.size() + 1);
    return width;
}

static std::string valuecell(const Column& column, int step) {
    const auto& rep = report;
    switch (column.cell) {
        case Cell::time:
            return numbercell(runstate.TIME, column.name);
        case Cell::step:
            return intcell(step, stepwidth());
        case Cell::average:
            return averagecell(column.q, step, column.name);
        case Cell::current:
            return numbercell(rep.Q[column.q], column.name);
        case Cell::heatshare:
            return heatsharecell(step, column.name);
        case Cell::balance:
            break;
    }
    return numbercell(rep.Q[qenergy] - rep.SUMHEAT + rep.SUMWORK - rep.E0, column.name);
}

static std::string sumcell(const Column& column) {
    if (column.cell == Cell::time) return "Total";
    return column.sumq != qnone ? numbercell(report.QSUM[column.sumq], column.name) : std::string();
}

static std::string fitcell(std::string_view text, size_t width) {
    text = trimright(text.substr(0, std::min(text.size(), width)));
    return std::string(width - text.size(), ' ') + std::string(text);
}

// Builds LINE (and HEAD, HEADU in the first step, SUMLINE in the last) from REPORT. Without
// values the cells of LINE are blank: the row only gives the columns to the plot commands.
static void buildrow(int step, bool first, bool last, bool values) {
    auto& rep = report;
    rep.LINE.clear();
    if (first) {
        rep.HEAD.clear();
        rep.HEADU.clear();
    }
    if (last) rep.SUMLINE.clear();
    rep.ncols = 0;
    rep.tc = rep.pc = rep.vc = rep.ec = 0;
    eachname([&](std::string_view name) {
        const Column* found = findcolumn(name);
        if (!found)
            linefault(keyline("REPORT"), "Unknown quantity for reporting: " + std::string(name));
        const Column& column = *found;
        std::string value = fitcell(values ? valuecell(column, step) : "", cellwidth(column));
        if (rep.ncols == maxcols || rep.LINE.size() + value.size() > rowlen)
            linefault(keyline("REPORT"), "Too many quantities for reporting.");
        int c = ++rep.ncols;
        rep.COL[c - 1] = column.unit;
        rep.ZEROLN[c - 1] = column.zeroline;
        std::string_view n = column.name;
        int* role = n == "Temperature"   ? &rep.tc
                    : n == "Pressure"    ? &rep.pc
                    : n == "ExtPressure" ? &rep.ec
                    : n == "Volume"      ? &rep.vc
                                         : nullptr;
        if (role && *role == 0) *role = c;
        rep.LINE += value;
        if (first) {
            rep.HEAD += fitcell(column.name, value.size());
            rep.HEADU += fitcell(column.unit, value.size());
        }
        if (last) rep.SUMLINE += fitcell(sumcell(column), value.size());
    });
    if (rep.ncols == 0 || rep.COL[0].rfind("t ", 0) != 0)
        linefault(keyline("REPORT"), "Time must be first column reported.");
}

std::vector<std::string> totallines() {
    const auto& rep = report;
    const auto& r = runstate;
    // A label of 30 characters, the value and its unit.
    auto line = [](std::string_view label, double x, std::string_view unit) {
        return std::string(label) + numbercell(x, trimright(label.substr(0, 29))) + " " +
               std::string(unit);
    };
    std::vector<std::string> lines = {
        line("Energy-Energy0-Heat+Work     :",
             r.NTOTAL * onehalfk * rep.T - rep.SUMHEAT + rep.SUMWORK - rep.E0, "J"),
        line("Total work done by system    :", rep.SUMWORK, "J"),
        line("Total heat brought to system :", rep.SUMHEAT, "J"),
        line("Total entropy change         :", rep.SUMENTROPY, "J/K"),
    };
    if (rep.Q2 != 0 && rep.WTOT != 0)
        lines.push_back(line("Efficiency = Work/Heat(Thigh):", rep.WTOT * 100 / rep.Q2, "%"));
    return lines;
}

// The stages of the run as the time panels of the plot mark them.
static std::vector<PlotStage> plotstages() {
    const auto& rep = report;
    std::vector<PlotStage> stages;
    for (int s = 0; s <= rep.NSTAGE; ++s)
        stages.push_back({rep.STAGEPAR[s].TITLE, rep.STAGEPAR[s].TEMPHEATER, rep.TSTAGE[s]});
    return stages;
}

static void endofrun() {
    const auto& rep = report;
    auto totals = totallines();
    putline("");
    for (const auto& line : totals) putline(line);
    putline("");
    auto stages = plotstages();
    PlotSummary summary;
    summary.units = std::span(rep.COL).first(rep.ncols);
    summary.zerolines = std::span(rep.ZEROLN).first(rep.ncols);
    summary.tc = rep.tc, summary.pc = rep.pc, summary.vc = rep.vc, summary.ec = rep.ec;
    summary.stages = stages;
    summary.time = runstate.TIME;
    summary.ntotal = runstate.NTOTAL;
    summary.infile = INFILE;
    summary.flines = FLINE;
    summary.totals = totals;
    plotfinish(summary);
}

static void checkstagenumber(int stage) {
    if (stage > maxstages)
        linefault(keyline("STAGE"), "Too many stages (maximum " + plain(maxstages) + ").");
}

// The stage as a message names it: its number and its title.
static std::string stagename(int stage) {
    return "Stage " + plain(stage) + " \"" + std::string(trimright(TITLE)) + "\"";
}

// A number of steps as a message gives it: in full while it is an integer that a double holds.
static std::string stepstext(double steps) {
    if (!std::isfinite(steps)) return "more than 1E+308";
    return steps < 1e15 ? std::to_string(static_cast<long long>(steps)) : num(steps);
}

// The names of the columns of the row, parted by commas.
static std::string columnnames() {
    std::string names;
    eachname([&names](std::string_view name) {
        if (!names.empty()) names += ',';
        names += findcolumn(name)->name;
    });
    return names;
}

std::size_t windowvalues() {
    if (runstate.NSTEPS < 1) return 0;
    std::vector<QuantityIndex> kept;
    std::array<int, nquant> slot;
    keepquantities(kept, slot);
    const int length = windowlength();
    return length < runstate.NSTEPS ? static_cast<std::size_t>(length) * kept.size() : 0;
}

void checkstage(int stage) {
    auto& rep = report;
    if (stage >= 0) {
        checkstagenumber(stage);
        if (double steps = stagestepsasked(); steps > maxsteps)
            fatmsg(stagename(stage) + " would need " + stepstext(steps) +
                   " time steps; a stage can count at most " + plain(maxsteps) + ".");
    }
    if (stage < 0 || runstate.NSTEPS > 0) {
        buildrow(0, false, false, false);
        // The plot file holds one table: every row and its closing commands have the columns of
        // its first row.
        std::string names = columnnames();
        if (rep.reported.empty())
            rep.reported = std::move(names);
        else if (names != rep.reported)
            linefault(keyline("REPORT"),
                      "Quantities reported must not be changed after the first stage that runs "
                      "a step.");
    }
    if (stage > 0 && runstate.NSTEPS > 0) {
        const double need =
            particlebytes(runstate.N) + static_cast<double>(windowvalues()) * sizeof(double);
        if (const double text = inputbytes(); !fitsmemory(need, text))
            fatmsg(stagename(stage) + " would need " + memorytext(need) +
                   " of memory for its particles and its averages over " + plain(windowlength()) +
                   " steps" + memoryshortfall(need, text));
    }
}

void reservewindow(std::size_t values) { report.window.ring.reserve(values); }

void reporter(int stage, int step, std::string_view plotfile) {
    auto& rep = report;
    checkstagenumber(stage);
    if (stage == 0) {
        rep.SUMHEAT = rep.SUMWORK = rep.SUMENTROPY = rep.Q2 = rep.WTOT = 0;
        rep.PREV = StageRec{};
        plotopen(plotfile, INFILE, TITLE);
    }
    if (stage == 0)
        rep.T = 0;
    else
        temperature(step == 0);
    if (step == 0) {
        stagestart(stage);
        return;
    }
    // The end call carries no new step, also when the last stage ran none.
    bool endcall = stage < 0;
    int nsteps = runstate.NSTEPS;
    int nprint = printinterval();
    if (!endcall) {
        if (step == 1) windowsetup();
        takestep();
        if (step != 1 && step < nsteps && step % nprint != 0) return;
    }
    buildrow(step, step == 1 && !endcall, step == nsteps && !endcall, !endcall);
    if (endcall) {
        endofrun();
        return;
    }
    if (step == 1) {
        putline("");
        putline(rep.HEAD);
        putline(rep.HEADU);
        // The plot's table begins with the first stage that runs a step, whichever its number:
        // stages without steps before it have no row to give.
        if (rep.tablestage == 0) {
            rep.tablestage = stage;
            plotheader(rep.HEAD, rep.HEADU);
        }
        plotstageline(stage, TITLE);
    }
    putline(rep.LINE);
    // The first stage that runs a step keeps every printed row in the plot, so that a stage
    // shorter than the interval still has rows there; later stages keep those of the interval.
    if (stage == rep.tablestage || step % nprint == 0) plotline(rep.LINE);
    if (step == nsteps) {
        putline(trimright(rep.SUMLINE));
        rep.NSTAGE = std::max(rep.NSTAGE, stage);
        rep.TSTAGE[stage] = runstate.TIME;
    }
}

}  // namespace sim
