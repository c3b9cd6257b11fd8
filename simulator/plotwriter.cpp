#include "simulator/plotwriter.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "simulator/console.h"
#include "simulator/format.h"
#include "simulator/mixer.h"
#include "simulator/reporter.h"
#include "simulator/state.h"

namespace sim {

std::string plotquote(std::string_view text) {
    std::string q = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') q += '\\';
        q += c;
    }
    return q + '"';
}

std::string shellquote(std::string_view name) {
    std::string q = "'";
    if (!name.empty() && name[0] == '-') q += "./";
    for (char c : name) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

std::string commandbase(std::string_view file) {
    auto p = file.rfind(".grf");
    return p == std::string_view::npos ? std::string() : std::string(file.substr(0, p));
}

// The first free name for a "*" in the plot-file name.
static std::string freename(std::string_view plotfile) {
    auto star = plotfile.find('*');
    if (star == std::string_view::npos) return std::string(plotfile);
    std::string head(plotfile.substr(0, star)), tail(plotfile.substr(star + 1));
    for (long long k = 1;; ++k) {
        std::string name = head + plain(k) + tail;
        std::error_code ec;
        if (!std::filesystem::exists(name, ec)) return name;
    }
}

void plotopen(std::string_view plotfile) {
    auto& pw = plotwriter;
    pw.FILE = freename(trimright(plotfile));
    pw.out.open(pw.FILE, std::ios::out | std::ios::trunc);
    if (!pw.out) fatmsg("Cannot open plotfile \"" + pw.FILE + "\".");
    plotline("# Plot file for ideal gas simulation");
    plotline("# " + std::string(trimright(TITLE)));
}

void plotline(std::string_view line) { plotwriter.out << line << '\n'; }

void plotstagestart(int stage) {
    const auto& rep = report;
    if (stage == 1) {
        plotline("");
        plotline("#" + rep.HEAD.substr(1));
        plotline("#" + rep.HEADU.substr(1));
    }
    plotline("# Stage " + plain(stage) + ": " + std::string(trimright(TITLE)));
}

void plotrow(int stage, int step, int nprint) {
    if (stage == 1 || step % nprint == 0) plotline(report.LINE);
}

// The list variable of data column j.
static std::string ycol(int j) {
    std::string name(1, 'y');
    name += plain(j - 1);
    return name;
}

static std::string ptext(int j) { return plotquote(plotstr(report.COL[j - 1])); }

static bool panelcolumn(int j) {
    const auto& rep = report;
    return j >= 2 && !trimright(rep.COL[j - 1]).empty() && j != rep.ec;
}

// A stage title over its part of the time axis, in two lines when it is split at "@/" or,
// when longer than its share of 100 characters, at its last blank within that share.
static void stagetitle(int s) {
    const auto& rep = report;
    double t0 = rep.TSTAGE[s - 1], t1 = rep.TSTAGE[s];
    std::string at = sci12((t0 + t1) / 2);
    std::string title(trimright(rep.STAGEPAR[s].TITLE));
    size_t p = title.find("@/");
    size_t skip = 2;
    if (p == std::string::npos) {
        skip = 1;
        int share = nint((t1 - t0) * 100 / rep.TSTAGE[rep.NSTAGE]);
        if (share > 0 && std::ssize(title) > share) p = title.rfind(' ', share - 1);
    }
    if (p != std::string::npos) {
        plotline("text " + at + " ploty1+0.15*(ploty1-ploty0) " +
                 plotquote(trimright(title.substr(0, p))));
        title = trimleft(title.substr(p + skip));
    }
    plotline("text " + at + " ploty1+0.05*(ploty1-ploty0) " + plotquote(title));
}

static void panelextras(int j) {
    const auto& rep = report;
    const std::string& col = rep.COL[j - 1];
    if (col.rfind("p ", 0) == 0 && rep.ec > 0) {
        plotline("dash=1,6");
        plotline("line x " + ycol(rep.ec));
    } else if (col.rfind("V ", 0) == 0 && rep.ec > 0 && rep.tc > 0) {
        plotline("dash=1,6");
        plotline("line x " + realstr(runstate.NTOTAL * boltzmann) + "*" + ycol(rep.tc) + "/(" +
                 ycol(rep.ec) + "+1E-20)");
    } else if (col.rfind("T ", 0) == 0) {
        plotline("mode=normal dash=dotted");
        for (int s = 1; s <= rep.NSTAGE; ++s) {
            double th = rep.STAGEPAR[s].TEMPHEATER;
            if (th <= 0) continue;
            plotline("dash=1,6");
            plotline("line" + sci12(rep.TSTAGE[s - 1]) + sci12(th) + sci12(rep.TSTAGE[s]) +
                     sci12(th));
        }
    } else if (col.rfind("pV/NkT ", 0) == 0 || col == "pV/NkT") {
        plotline("mode=normal dash=1,6");
        plotline("line 0 1" + sci12(rep.TSTAGE[rep.NSTAGE]) + " 1");
    }
}

static void timepanels() {
    const auto& rep = report;
    int rows = 0, last = 0;
    for (int j = 2; j <= rep.ncols; ++j)
        if (panelcolumn(j)) ++rows, last = j;
    plotline(" ");
    if (rows > 0)  // a layout without panels is refused by the plot program
        plotline("layout x0=-325 y0=-350 y1=300 rows=" + plain(rows));
    plotline("textsize=7 autoscale=off");
    plotline("X0=0.0 X1=" + sci(runstate.TIME));
    bool first = true;
    for (int j = 2; j <= last; ++j) {
        if (!panelcolumn(j)) continue;
        std::string zero = rep.ZEROLN[j - 1] ? " zero" : "     ";
        plotline(" ");
        plotline("scale y " + ycol(j));
        if (j < last)
            plotline("frame ytext=" + ptext(j) + zero);
        else
            plotline("frame xtext=" + ptext(1) + " ytext=" + ptext(j) + zero);
        plotline("line x " + ycol(j));
        panelextras(j);
        plotline("mode=normal dash=dotted");
        for (int s = 1; s < rep.NSTAGE; ++s)
            plotline("line " + sci12(rep.TSTAGE[s]) + " ploty0 " + sci12(rep.TSTAGE[s]) +
                     " ploty1");
        if (rep.NSTAGE <= 1) plotline("");
        plotline("mode=list dash=solid");
        if (!first) continue;
        first = false;
        plotline("clip off");
        plotline("align=center textsize=12");
        plotline("text " + sci12(rep.TSTAGE[rep.NSTAGE] * 0.5) + " ploty1+0.35*(ploty1-ploty0) " +
                 plotquote(trimright(rep.STAGEPAR[0].TITLE)));
        plotline("textsize=7");
        for (int s = 1; s <= rep.NSTAGE; ++s) stagetitle(s);
        plotline("clip on");
        plotline("align=left");
    }
}

static void listingpage() {
    const auto& rep = report;
    plotline(" ");
    plotline("newpage");
    plotline("x0=-275 x1=275 y0=-300 y1=320 X0=-275 X1=275 Y0=-620 Y1=0");
    plotline("align=center textsize=12");
    plotline("text 0 0 " + plotquote(trimright(rep.STAGEPAR[0].TITLE)));
    plotline(" ");
    plotline("x0=-25 x1=275 y0=-300 y1=300 X0=0 X1=300 Y0=-600 Y1=0");
    plotline("align=left,top textsize=9");
    plotline("text 0 0 " + plotquote("Input file " + std::string(trimright(INFILE)) + ":"));
    plotline("font=Courier textsize=6");
    for (int i = 1; i <= std::ssize(FLINE) && FLINE[i - 1] != "-"; ++i)
        plotline("text 0 " + plain(-7 * i - 10) + " " + plotquote(trimright(FLINE[i - 1])));
    plotline(" ");
    plotline("x0=-235 x1=0 y0=-380 y1=-330 X0=0 X1=235 Y0=-50 Y1=0");
    plotline("textsize=7");
    auto totals = totallines();
    for (int i = 0; i < std::ssize(totals); ++i) {
        if (i == 4)  // the efficiency stands apart
            plotline(" ");
        plotline("text 0 " + plain(-10 * i) + " " + plotquote(totals[i]));
    }
    plotline("font=Helvetica");
}

static void statediagrams() {
    const auto& rep = report;
    if (rep.tc == 0 || rep.pc == 0 || rep.vc == 0) return;
    plotline(" ");
    plotline("layout x0=-275 x1=-50 y0=-300 y1=300 xgap=0.25 aspect=1 rows=3 columns=1");
    plotline("textsize=8 autoscale=off");
    const int pairs[3][2] = {{rep.vc, rep.pc}, {rep.tc, rep.pc}, {rep.tc, rep.vc}};
    for (int i = 0; i < 3; ++i) {
        int a = pairs[i][0], b = pairs[i][1];
        plotline("scale x " + ycol(a));
        plotline("scale y " + ycol(b));
        plotline("frame xtext=" + ptext(a) + " ytext=" + ptext(b));
        plotline("fill=1 marksize=0.5");
        plotline("dot " + ycol(a) + " " + ycol(b));
        if (i < 2) plotline("fill=0 marksize=5");
    }
}

void plotfinish() {
    timepanels();
    listingpage();
    statediagrams();
    plotwriter.out.close();
}

// Runs one command line through the shell and waits for it; its exit status is not used.
static void runcommand(const std::string& command) {
    flushconsole();
    [[maybe_unused]] int status = std::system(command.c_str());
}

void plotcommands() {
    std::string base = commandbase(plotwriter.FILE);
    if (base.empty()) return;
    runcommand("plotix " + shellquote(base + ".grf"));
    runcommand("ps2pdf " + shellquote(base + ".ps"));
}

}  // namespace sim
