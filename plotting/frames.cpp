#include "plotting/frames.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "foundation/messages.h"
#include "foundation/numtext.h"
#include "foundation/printargs.h"
#include "foundation/textutil.h"
#include "plotting/clip.h"
#include "plotting/coords.h"
#include "plotting/layout.h"
#include "plotting/lines.h"
#include "plotting/plotparams.h"
#include "plotting/plotstate.h"
#include "plotting/pswriter.h"
#include "plotting/shapes.h"
#include "plotting/text.h"
#include "plotting/ticks.h"

namespace {

constexpr std::string_view codefixed = "@n";
constexpr std::string_view codeexp = "@e";
constexpr std::string_view codeformat = "@(";

constexpr int numberdecimals = 5;     // decimals of the "@n" and "@e" numbers
constexpr int maxformatwidth = 32;    // widest field of a "@(" format
constexpr double blanktick = 0.6f;    // length of an unlabelled tick, part of a mark
constexpr double tickoutside = 0.8f;  // part of the line width by which ticks start outside
constexpr double labeldistance = 1.8f;
constexpr double fixedlow = 0.001f;  // tick numbers from here below fixedhigh are fixed-point
constexpr double fixedhigh = 10000;
constexpr double xtextgap = 1.2f;     // parts of the text size between the x text and the box
constexpr double ytextwidth = 0.72f;  // width of a digit, part of the text size
constexpr int raisedlength = 7;       // characters of an "@e" number its width does not count
constexpr double gridwidth = 0.5;
constexpr std::string_view griddash = "1,8";

// Alignments as pstext reads them.
constexpr int alignleft = 0, aligncenter = 1, alignright = 2;
constexpr int alignbottom = 0, alignmiddle = 1, aligntop = 2;

// The number text of "@n": fixed-point with 5 decimals in 20 characters, shortened; 20
// asterisks when it does not fit.
std::string fixednumber(double v) {
    NumText buf, shortbuf;
    return std::string(shrink(fixedtext(v, numberdecimals, buf), shortbuf));
}

// The number text of "@e": one digit before the point, 5 decimals and the exponent, shortened
// and with the exponent raised ("1.5 x 10@^3@N", "10@^-4@N", "0").
std::string exponentnumber(double v) {
    std::array<char, 40> buf;
    auto end = std::to_chars(buf.data(), buf.data() + buf.size(), v + 0.0,
                             std::chars_format::scientific, numberdecimals)
                   .ptr;
    std::replace(buf.data(), end, 'e', 'E');
    NumText shortbuf;
    std::string text(shrink({buf.data(), static_cast<std::size_t>(end - buf.data())}, shortbuf));
    int n = 0;
    tenpowstr(text, n);
    return text;
}

// Reads a format of the label notation: "(" letter width ["." decimals] ")" with the letter F
// or E in either case, blanks ignored.
bool readformat(std::string_view format, char& letter, int& width, int& decimals) {
    std::array<char, labellen> packed;  // a format is part of a label: it fits
    std::string_view f = stripblanks(format, packed);
    if (f.size() < 3 || f.front() != '(' || f.back() != ')') return false;
    f = f.substr(1, f.size() - 2);
    letter = static_cast<char>(f[0] & ~0x20);
    if (letter != 'F' && letter != 'E') return false;
    const char* p = f.data() + 1;
    const char* end = f.data() + f.size();
    auto [afterwidth, ec] = std::from_chars(p, end, width);
    if (ec != std::errc() || afterwidth == p || width < 1 || width > maxformatwidth) return false;
    decimals = 0;
    if (afterwidth == end) return true;
    if (*afterwidth != '.') return false;
    p = afterwidth + 1;
    auto [afterdecimals, ec2] = std::from_chars(p, end, decimals);
    return ec2 == std::errc() && afterdecimals == end && afterdecimals != p && decimals >= 0 &&
           decimals < width;
}

// The number text of a "@(" format, without leading blanks; false when the format is refused.
bool formatnumber(std::string_view format, double v, std::string& out) {
    char letter = 0;
    int width = 0, decimals = 0;
    if (!readformat(format, letter, width, decimals)) return false;
    std::array<char, 400> buf;  // the fixed form of the largest double with 31 decimals
    auto form = letter == 'F' ? std::chars_format::fixed : std::chars_format::scientific;
    auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), v + 0.0, form, decimals);
    auto n = static_cast<std::size_t>(end - buf.data());
    if (ec != std::errc() || n > static_cast<std::size_t>(width)) {
        out.assign(static_cast<std::size_t>(width), '*');
        return true;
    }
    std::replace(buf.data(), end, 'e', 'E');
    out.assign(buf.data(), n);
    return true;
}

std::size_t firstof(std::string_view text, std::string_view code) {
    auto at = text.find(code);
    return at == std::string_view::npos ? 0 : at + 1;
}

// Tick numbers of an axis: fixed-point when the larger end lies from 0.001 below 10000.
std::string_view numbercode(const AxisTicks& t) {
    double big = std::max(std::abs(t.first * t.step), std::abs(t.last * t.step));
    return big >= fixedlow && big < fixedhigh ? codefixed : codeexp;
}

// The user range of an axis as the frame uses it: usable when its ends and their difference are
// finite numbers, the ends differ and so do the viewport's edges.
bool usablerange(double lo, double hi, double view0, double view1) {
    double scale = (hi - lo) / (view1 - view0);
    return std::isfinite(scale) && scale != 0;
}

// Ticks of one axis, and for the y axis the widest number in characters.
int drawticks(int axis, double lo, double hi, bool numbers) {
    const AxisTicks t = axisticks(lo, hi);
    const std::string_view code = numbercode(t);
    int width = 0;
    for (int i = t.first; i <= t.last; ++i) {
        const bool numbered = numbers && i % 2 == 0;
        const double position = i * t.step;
        if (numbered && axis == labelleft) {
            std::string number =
                code == codefixed ? fixednumber(position) : exponentnumber(position);
            int n = static_cast<int>(number.size()) - (code == codeexp ? raisedlength : 0);
            width = std::max(width, n);
        }
        pslabel(axis, position, numbered ? code : " ");
    }
    return width;
}

// The dotted lines at the numbered ticks (grid) and at 0 (zero) of each axis.
void drawgrid(bool gridx, bool zerox, bool gridy, bool zeroy) {
    const PlotCoords c = plotcoords;
    const double savedwidth = plotstyle.linewidth;
    const std::string saveddash = plotstyle.dash;
    setrealpar("linewidth", gridwidth);
    setstrpar("dash", griddash);
    const AxisTicks tx = axisticks(c.plotx0, c.plotx1);
    for (int i = tx.first; i <= tx.last; ++i)
        if ((gridx && i % 2 == 0) || (zerox && i == 0))
            pssegment(i * tx.step, c.ploty0, i * tx.step, c.ploty1);
    const AxisTicks ty = axisticks(c.ploty0, c.ploty1);
    for (int i = ty.first; i <= ty.last; ++i)
        if ((gridy && i % 2 == 0) || (zeroy && i == 0))
            pssegment(c.plotx0, i * ty.step, c.plotx1, i * ty.step);
    setrealpar("linewidth", savedwidth);
    setstrpar("dash", saveddash);
}

void drawbox(double dxf, double dyf) {
    const PlotCoords& c = plotcoords;
    const bool savedborder = plotstyle.border;
    const int savedfill = plotstyle.fillmode;
    setfill("fill", 0);
    plotstyle.border = true;
    psrect(c.plotx0 - dxf, c.ploty0 - dyf, c.plotx1 + dxf, c.ploty1 + dyf);
    plotstyle.border = false;
    psclip(clipnew, c.plotx0, c.ploty0, c.plotx1, c.ploty1);
    setfill("fill", savedfill);
    plotstyle.border = savedborder;
}

}  // namespace

bool labeltext(std::string_view text, double position, std::string& label) {
    text = text.substr(0, labellen);
    const std::size_t k =
        std::max({firstof(text, codefixed), firstof(text, codeexp), firstof(text, codeformat)});
    if (k == 0) {
        label.assign(text);
        return true;
    }
    const std::size_t at = k - 1;  // the "@" of the code
    std::size_t after = at + 2;
    std::string number;
    if (text.substr(at, 2) == codeformat) {
        const std::size_t close = text.find(')', at);
        if (close == std::string_view::npos || close < at + 3) return false;
        if (!formatnumber(text.substr(at + 1, close - at), position, number)) return false;
        after = close + 1;
    } else {
        number = text.substr(at, 2) == codefixed ? fixednumber(position) : exponentnumber(position);
    }
    label.assign(text.substr(0, at));
    label += number;
    label += text.substr(after);
    if (label.size() > labellen) label.resize(labellen);
    return true;
}

void pslabel(int axis, double position, std::string_view text) {
    if (!psready()) return;
    if (axis != labelbottom && axis != labeltop && axis != labelleft && axis != labelright) return;
    std::string label;
    if (!labeltext(text, position, label)) {
        text = text.substr(0, labellen);
        std::string_view code = trimright(text.substr(text.find(codeformat)));
        errormsg("Illegal label format " + pushqstr(code) + ".");
        return;
    }
    const bool blank = trimright(label).empty();
    const double sx = userlenx(1), sy = userleny(1);
    const double h = blank ? blanktick * plotstyle.halfmark : plotstyle.halfmark;
    const double dx = tickoutside * plotstyle.linewidth * sx;
    const double dy = tickoutside * plotstyle.linewidth * sy;
    const PlotCoords& c = plotcoords;
    double px = position, py = position;  // the label point
    int halign = aligncenter, valign = alignmiddle;
    switch (axis) {
        case labelbottom:
            pssegment(position, c.ploty0 - dy - 2 * h * sy, position, c.ploty0 - dy);
            py = c.ploty0 - dy - labeldistance * 2 * h * sy;
            valign = aligntop;
            break;
        case labeltop:
            pssegment(position, c.ploty1 + dy, position, c.ploty1 + dy + 2 * h * sy);
            py = c.ploty1 + dy + labeldistance * 2 * h * sy;
            valign = alignbottom;
            break;
        case labelleft:
            pssegment(c.plotx0 - dx - 2 * h * sx, position, c.plotx0 - dx, position);
            px = c.plotx0 - dx - labeldistance * 2 * h * sx;
            halign = alignright;
            break;
        case labelright:
            pssegment(c.plotx1 + dx, position, c.plotx1 + dx + 2 * h * sx, position);
            px = c.plotx1 + dx + labeldistance * 2 * h * sx;
            halign = alignleft;
            break;
    }
    if (blank) return;
    PlotStyle& s = plotstyle;
    const int savedh = s.halign, savedv = s.valign;
    const bool savedrotate = s.rotate;
    s.halign = halign;
    s.valign = valign;
    s.rotate = false;
    pstext(px, py, label);
    s.halign = savedh;
    s.valign = savedv;
    s.rotate = savedrotate;
}

void psframe(std::string_view xtext, std::string_view ytext, bool ticsx, bool ticsy, bool labelsx,
             bool labelsy, double ygap, int panel, bool grid, bool zero) {
    if (!psready()) return;
    if (plotlayout.panel >= 0) selectpanel(panel);
    // An axis without a usable user range gets no ticks and is framed in points.
    PlotCoords& c = coordrecord;
    const PlotCoords saved = c;
    const bool usablex = usablerange(c.plotx0, c.plotx1, c.viewx0, c.viewx1);
    const bool usabley = usablerange(c.ploty0, c.ploty1, c.viewy0, c.viewy1);
    if (!usablex) c.plotx0 = c.viewx0, c.plotx1 = c.viewx1;
    if (!usabley) c.ploty0 = c.viewy0, c.ploty1 = c.viewy1;

    PlotStyle& s = plotstyle;
    const double sx = userlenx(1), sy = userleny(1);
    const double dxf = 0.5 * s.linewidth * sx, dyf = 0.5 * s.linewidth * sy;
    const int savedh = s.halign, savedv = s.valign;
    s.halign = aligncenter;
    psclip(clipoff);
    if (ticsx && usablex) drawticks(labelbottom, c.plotx0, c.plotx1, labelsx);
    int width = 0;
    if (ticsy && usabley) width = drawticks(labelleft, c.ploty0, c.ploty1, labelsy);
    if (!trimright(xtext).empty()) {
        s.valign = aligntop;
        double y = c.ploty0 - dyf - (3 * s.halfmark + xtextgap * s.textsize) * sy;
        pstext((c.plotx0 + c.plotx1) / 2, y, xtext);
    }
    if (!trimright(ytext).empty()) {
        s.valign = alignbottom;
        const bool savedrotate = s.rotate;
        s.rotate = true;
        double digits = static_cast<float>(width) * static_cast<float>(ytextwidth);
        double d = ygap != 0 ? ygap * sx : (3.5 * s.halfmark + digits * s.textsize) * sx + dxf;
        pstext(c.plotx0 - d, (c.ploty0 + c.ploty1) / 2, ytext);
        s.rotate = savedrotate;
    }
    if (grid || zero) drawgrid(grid && usablex, zero && usablex, grid && usabley, zero && usabley);
    drawbox(dxf, dyf);
    s.halign = savedh;
    s.valign = savedv;
    c.plotx0 = saved.plotx0, c.plotx1 = saved.plotx1;
    c.ploty0 = saved.ploty0, c.ploty1 = saved.ploty1;
}
