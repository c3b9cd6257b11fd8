#include "plotting/frames.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <utility>
#include <vector>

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

constexpr int numberdecimals = 5;       // decimals of the "@n" and "@e" numbers
constexpr int maxfixedtext = 9;         // most decimals that fixedtext writes
constexpr std::size_t fixedfield = 20;  // characters of the "@n" number before shortening
constexpr int maxfixeddecimals = 14;    // a tick number below 10000 still fits its field
constexpr int maxexpdecimals = 16;      // 17 digits tell any two numbers apart
constexpr int maxformatwidth = 32;      // widest field of a "@(" format
constexpr double blanktick = 0.6f;      // length of an unlabelled tick, part of a mark
constexpr double tickoutside = 0.8f;    // part of the line width by which ticks start outside
constexpr double labeldistance = 1.8f;
constexpr double fixedlow = 0.001f;  // tick numbers from here below fixedhigh are fixed-point
constexpr double fixedhigh = 10000;
constexpr double xtextgap = 1.2f;     // parts of the text size between the x text and the box
constexpr double ytextwidth = 0.72f;  // width of a digit, part of the text size
constexpr int raisedlength = 7;       // characters of an "@e" number its width does not count
constexpr double textgap = 0.25;      // part of the text size kept clear between two texts
                                      // of a frame: about a blank's width
constexpr int maxclearsteps = 64;     // steps of a coordinate that move a title off numbers
constexpr double gridwidth = 0.5;
constexpr std::string_view griddash = "1,8";

// Alignments as pstext reads them.
constexpr int alignleft = 0, aligncenter = 1, alignright = 2;
constexpr int alignbottom = 0, alignmiddle = 1, aligntop = 2;

// The number text of "@n": fixed-point with 5 decimals (or the given ones) in 20 characters,
// shortened; 20 asterisks when it does not fit.
std::string fixednumber(double v, int decimals = numberdecimals) {
    NumText buf, shortbuf;
    if (decimals <= maxfixedtext) return std::string(shrink(fixedtext(v, decimals, buf), shortbuf));
    std::array<char, 400> raw;  // the fixed form of the largest double
    auto [end, ec] = std::to_chars(raw.data(), raw.data() + raw.size(), v + 0.0,
                                   std::chars_format::fixed, decimals);
    auto n = static_cast<std::size_t>(end - raw.data());
    if (ec != std::errc() || n > fixedfield) return std::string(fixedfield, '*');
    return std::string(shrink({raw.data(), n}, shortbuf));
}

// The number text of "@e": one digit before the point, 5 decimals (or the given ones) and the
// exponent, shortened and with the exponent raised ("1.5 x 10@^3@N", "10@^-4@N", "0").
std::string exponentnumber(double v, int decimals = numberdecimals) {
    std::array<char, 40> buf;
    auto end = std::to_chars(buf.data(), buf.data() + buf.size(), v + 0.0,
                             std::chars_format::scientific, decimals)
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
    double big = std::max(std::abs(tickat(t, t.first)), std::abs(tickat(t, t.last)));
    return big >= fixedlow && big < fixedhigh ? codefixed : codeexp;
}

// The user range of an axis as the frame uses it: usable when its ends and their difference are
// finite numbers, the ends differ and so do the viewport's edges.
bool usablerange(double lo, double hi, double view0, double view1) {
    double scale = (hi - lo) / (view1 - view0);
    return std::isfinite(scale) && scale != 0;
}

// The label point and alignment of pslabel's text, and the ends of its tick, at a position on
// the edge that the axis code names.
struct LabelPlace {
    double px, py;              // the label point
    double tx0, ty0, tx1, ty1;  // the tick
    int halign, valign;
};

LabelPlace labelplace(int axis, double position, bool blank) {
    const double sx = userlenx(1), sy = userleny(1);
    const double h = blank ? blanktick * plotstyle.halfmark : plotstyle.halfmark;
    const double dx = tickoutside * plotstyle.linewidth * sx;
    const double dy = tickoutside * plotstyle.linewidth * sy;
    const PlotCoords& c = plotcoords;
    switch (axis) {
        case labelbottom:
            return {position,    c.ploty0 - dy - labeldistance * 2 * h * sy,
                    position,    c.ploty0 - dy - 2 * h * sy,
                    position,    c.ploty0 - dy,
                    aligncenter, aligntop};
        case labeltop:
            return {position,    c.ploty1 + dy + labeldistance * 2 * h * sy,
                    position,    c.ploty1 + dy,
                    position,    c.ploty1 + dy + 2 * h * sy,
                    aligncenter, alignbottom};
        case labelleft:
            return {c.plotx0 - dx - labeldistance * 2 * h * sx,
                    position,
                    c.plotx0 - dx - 2 * h * sx,
                    position,
                    c.plotx0 - dx,
                    position,
                    alignright,
                    alignmiddle};
        default:
            return {c.plotx1 + dx + labeldistance * 2 * h * sx,
                    position,
                    c.plotx1 + dx,
                    position,
                    c.plotx1 + dx + 2 * h * sx,
                    position,
                    alignleft,
                    alignmiddle};
    }
}

// Calls write(x, y) with plotstyle aligned and unturned as a label at the place; puts the
// alignment and the turn back after it.
template <class Write>
auto asplacedlabel(const LabelPlace& at, Write write) {
    PlotStyle& s = plotstyle;
    const int savedh = s.halign, savedv = s.valign;
    const bool savedrotate = s.rotate;
    s.halign = at.halign, s.valign = at.valign, s.rotate = false;
    auto result = write(at.px, at.py);
    s.halign = savedh, s.valign = savedv, s.rotate = savedrotate;
    return result;
}

// The ink, in points, of a label that pslabel draws at the position.
TextInk labelink(int axis, double position, std::string_view label) {
    return asplacedlabel(labelplace(axis, position, false),
                         [label](double x, double y) { return placedtext(x, y, label); });
}

// One number of an axis: its tick, its text and the ink of the text as pslabel draws it.
struct AxisNumber {
    long long tick;
    std::string text;
    TextInk ink;
};
using AxisNumbers = std::vector<AxisNumber>;

// The texts of the numbers at the ticks: the fewest decimals from 5 up that give each two
// neighbouring numbers different texts.
std::vector<std::string> numbertexts(const AxisTicks& t, const std::vector<long long>& ticks,
                                     bool fixed) {
    std::vector<std::string> texts;
    const int most = fixed ? maxfixeddecimals : maxexpdecimals;
    for (int decimals = numberdecimals; decimals <= most; ++decimals) {
        texts.clear();
        for (long long i : ticks)
            texts.push_back(fixed ? fixednumber(tickat(t, i), decimals)
                                  : exponentnumber(tickat(t, i), decimals));
        if (std::adjacent_find(texts.begin(), texts.end()) == texts.end()) break;
    }
    return texts;
}

// The numbers at the ticks of the axis, in the texts given, with their inks.
AxisNumbers numbersat(int axis, const AxisTicks& t, const std::vector<long long>& ticks,
                      const std::vector<std::string>& texts) {
    AxisNumbers numbers;
    for (std::size_t k = 0; k < ticks.size(); ++k)
        numbers.push_back({ticks[k], texts[k], labelink(axis, tickat(t, ticks[k]), texts[k])});
    return numbers;
}

// The numbers at those of the ticks that the test picks, with the decimals that tell every two
// neighbouring ticks apart, so that each shows its own value.
template <class Pick>
AxisNumbers picknumbers(int axis, const AxisTicks& t, Pick pick) {
    std::vector<long long> all, picked;
    for (long long i = t.first; i <= t.last; ++i) all.push_back(i);
    const std::vector<std::string> texts = numbertexts(t, all, numbercode(t) == codefixed);
    std::vector<std::string> pickedtexts;
    for (std::size_t k = 0; k < all.size(); ++k) {
        if (!pick(all[k])) continue;
        picked.push_back(all[k]);
        pickedtexts.push_back(texts[k]);
    }
    return numbersat(axis, t, picked, pickedtexts);
}

// True when the inks of two texts come closer than the gap both across and along: a text needs
// the gap to its neighbours on one of the two.
bool tooclose(const TextInk& a, const TextInk& b, double gap) {
    return a.ink && b.ink && a.x0 < b.x1 + gap && b.x0 < a.x1 + gap && a.y0 < b.y1 + gap &&
           b.y0 < a.y1 + gap;
}

// True when the text comes closer than the gap to one of the numbers.
bool neartoany(const TextInk& text, const AxisNumbers& numbers, double gap) {
    return std::any_of(numbers.begin(), numbers.end(),
                       [&](const AxisNumber& n) { return tooclose(text, n.ink, gap); });
}

// True when each two neighbouring numbers keep the gap.
bool spaced(const AxisNumbers& numbers, double gap) {
    for (std::size_t k = 1; k < numbers.size(); ++k)
        if (tooclose(numbers[k - 1].ink, numbers[k].ink, gap)) return false;
    return true;
}

// A user coordinate far from zero holds a position on the page only in steps that may reach a
// point: the coordinate at moved on by whole steps, the way that the length away points, while
// near(at) says that the text placed there comes too close.
template <class Near>
double stepclear(double at, double away, Near near) {
    const double toward = away > 0 ? std::numeric_limits<double>::infinity()
                                   : -std::numeric_limits<double>::infinity();
    for (int k = 0; k < maxclearsteps && near(at); ++k) at = std::nextafter(at, toward);
    return at;
}

// True when there are two numbers at least, each two neighbours read differently and keep the
// gap.
bool readable(const AxisNumbers& numbers, double gap) {
    for (std::size_t k = 1; k < numbers.size(); ++k)
        if (numbers[k - 1].text == numbers[k].text) return false;
    return numbers.size() >= 2 && spaced(numbers, gap);
}

// The y text at x moved left of each x number that it would come closer to than the gap: a
// text longer than the frame is high reaches down beside the numbers of the x axis.
double leftofxnumbers(double x, double y, std::string_view ytext, const AxisNumbers& xn,
                      double gap) {
    const double sx = userlenx(1);
    for (std::size_t k = 0; k < xn.size(); ++k) {
        const TextInk title = placedtext(x, y, ytext);
        const AxisNumber* leftmost = nullptr;
        for (const AxisNumber& n : xn)
            if (tooclose(title, n.ink, gap) && (!leftmost || n.ink.x0 < leftmost->ink.x0))
                leftmost = &n;
        if (!leftmost) break;
        x -= (title.x1 - leftmost->ink.x0 + gap) * sx;
        x = stepclear(x, -sx, [&](double at) {
            return tooclose(placedtext(at, y, ytext), leftmost->ink, gap);
        });
    }
    return x;
}

// The n-th spacing of numbered ticks, from 0: every 2nd, 4th, 10th, 20th, 40th, 100th, ... tick.
long long numberspacing(int n) {
    constexpr long long first[] = {2, 4, 10};
    long long spacing = first[n % 3];
    for (int k = 0; k < n / 3; ++k) spacing *= 10;
    return spacing;
}

// The part of the page, in points from the page centre, that the numbers of an axis may take
// across.
struct NumberSpan {
    double x0 = -std::numeric_limits<double>::infinity();
    double x1 = std::numeric_limits<double>::infinity();
};

// The part of the page that the x numbers of the current panel may take where they are not thinned
// evenly: on each side where a panel of the same row lies, up to the middle of the gap between
// the two frames less half the gap between texts (the x numbers of the panel beside reach into
// the gap from the other side); unbounded on the other sides and without a layout.
NumberSpan rowspan(double gap) {
    NumberSpan span;
    const PlotLayout& l = plotlayout;
    if (l.panel < 1) return span;
    const int column = (l.panel - 1) % l.columns;
    const PlotCoords& c = plotcoords;
    if (column > 0) span.x0 = (panelcoords(l.panel - 1).viewx1 + c.viewx0 + gap) / 2;
    if (column < l.columns - 1) span.x1 = (c.viewx1 + panelcoords(l.panel + 1).viewx0 - gap) / 2;
    return span;
}

// The numbers at every second tick; where two neighbours of them would come closer than the
// gap, at every fourth, tenth, twentieth, fortieth, hundredth, ... tick, the first of these where
// none do. Where that leaves fewer than two numbers, of the numbers whose ink lies in the span:
// those at every fifth tick, else the first and the last of them, where there are two that
// read differently and keep the gap; otherwise the one number left, or, when none of the ticks
// is left, the one nearest zero of the last numbers.
AxisNumbers choosenumbers(int axis, const AxisTicks& t, double gap, const NumberSpan& span) {
    std::vector<long long> even;
    for (long long i = t.first + (t.first % 2 != 0); i <= t.last; i += 2) even.push_back(i);
    const AxisNumbers all =
        numbersat(axis, t, even, numbertexts(t, even, numbercode(t) == codefixed));
    AxisNumbers chosen;
    for (int n = 0;; ++n) {
        const long long every = numberspacing(n);
        AxisNumbers kept;
        for (const AxisNumber& number : all)
            if (number.tick % every == 0) kept.push_back(number);
        if (kept.empty()) {
            auto nearest = std::min_element(chosen.begin(), chosen.end(), [](auto& a, auto& b) {
                return std::abs(a.tick) < std::abs(b.tick);
            });
            if (nearest != chosen.end()) chosen = {*nearest};
            break;
        }
        chosen = std::move(kept);
        if (spaced(chosen, gap)) break;
    }
    if (chosen.size() >= 2) return chosen;
    AxisNumbers inside = picknumbers(axis, t, [](long long) { return true; });
    std::erase_if(inside, [&span](const AxisNumber& n) {
        return n.ink.ink && (n.ink.x0 < span.x0 || n.ink.x1 > span.x1);
    });
    AxisNumbers fifths;
    std::copy_if(inside.begin(), inside.end(), std::back_inserter(fifths),
                 [](const AxisNumber& n) { return n.tick % 5 == 0; });
    if (readable(fifths, gap)) return fifths;
    if (inside.size() < 2) return chosen;
    const AxisNumbers ends = {inside.front(), inside.back()};
    return readable(ends, gap) ? ends : chosen;
}

// At the corner, where a text size large for the marks brings them together: an x number and a
// y number that come closer than the gap leave out the one of the axis with more numbers, the y
// number when both have as many.
void clearcorner(AxisNumbers& x, AxisNumbers& y, double gap) {
    for (bool met = true; met;) {
        met = false;
        for (auto xi = x.begin(); xi != x.end(); ++xi) {
            auto yj = std::find_if(y.begin(), y.end(), [&](const AxisNumber& n) {
                return tooclose(xi->ink, n.ink, gap);
            });
            if (yj == y.end()) continue;
            if (x.size() > y.size())
                x.erase(xi);
            else
                y.erase(yj);
            met = true;
            break;
        }
    }
}

// The ink of the numbers drawn, and for the y axis the widest of them in characters (less 7 for
// a raised exponent).
struct DrawnNumbers {
    TextInk ink;
    int width = 0;
};

// Draws the ticks of one axis with its numbers.
DrawnNumbers drawticks(int axis, const AxisTicks& t, const AxisNumbers& numbers) {
    DrawnNumbers drawn;
    if (t.first > t.last) return drawn;
    const bool exponent = numbercode(t) == codeexp;
    for (const AxisNumber& number : numbers) {
        const TextInk& ink = number.ink;
        if (axis == labelleft) {
            int n = static_cast<int>(number.text.size()) - (exponent ? raisedlength : 0);
            drawn.width = std::max(drawn.width, n);
        }
        if (!ink.ink) continue;
        if (!drawn.ink.ink) drawn.ink = ink;
        drawn.ink.x0 = std::min(drawn.ink.x0, ink.x0);
        drawn.ink.y0 = std::min(drawn.ink.y0, ink.y0);
        drawn.ink.x1 = std::max(drawn.ink.x1, ink.x1);
        drawn.ink.y1 = std::max(drawn.ink.y1, ink.y1);
    }
    auto next = numbers.begin();
    for (long long i = t.first; i <= t.last; ++i) {
        const double position = tickat(t, i);
        if (next == numbers.end() || next->tick != i) {
            pslabel(axis, position, " ");
            continue;
        }
        pslabel(axis, position, next->text);
        ++next;
    }
    return drawn;
}

// The dotted lines at the numbered ticks (grid) and at 0 (zero) of each axis.
void drawgrid(bool gridx, bool zerox, bool gridy, bool zeroy) {
    const PlotCoords c = plotcoords;
    const double savedwidth = plotstyle.linewidth;
    const std::string saveddash = plotstyle.dash;
    setrealpar("linewidth", gridwidth);
    setstrpar("dash", griddash);
    const AxisTicks tx = axisticks(c.plotx0, c.plotx1);
    for (long long i = tx.first; i <= tx.last; ++i)
        if ((gridx && i % 2 == 0) || (zerox && i == 0))
            pssegment(tickat(tx, i), c.ploty0, tickat(tx, i), c.ploty1);
    const AxisTicks ty = axisticks(c.ploty0, c.ploty1);
    for (long long i = ty.first; i <= ty.last; ++i)
        if ((gridy && i % 2 == 0) || (zeroy && i == 0))
            pssegment(c.plotx0, tickat(ty, i), c.plotx1, tickat(ty, i));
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
    const LabelPlace at = labelplace(axis, position, blank);
    pssegment(at.tx0, at.ty0, at.tx1, at.ty1);
    if (blank) return;
    asplacedlabel(at, [&label](double x, double y) {
        pstext(x, y, label);
        return true;
    });
}

void psframe(std::string_view xtext, std::string_view ytext, bool ticsx, bool ticsy, bool labelsx,
             bool labelsy, double ygap, int panel, bool grid, bool zero) {
    if (!psready()) return;
    if (!drawableranges(panelcoords(panel))) return;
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
    const double gap = textgap * s.textsize;
    const AxisTicks tx = ticsx && usablex ? axisticks(c.plotx0, c.plotx1) : AxisTicks{};
    const AxisTicks ty = ticsy && usabley ? axisticks(c.ploty0, c.ploty1) : AxisTicks{};
    AxisNumbers xn, yn;
    if (labelsx && tx.first <= tx.last) xn = choosenumbers(labelbottom, tx, gap, rowspan(gap));
    if (labelsy && ty.first <= ty.last) yn = choosenumbers(labelleft, ty, gap, NumberSpan{});
    clearcorner(xn, yn, gap);
    const DrawnNumbers xnumbers = drawticks(labelbottom, tx, xn);
    const DrawnNumbers ynumbers = drawticks(labelleft, ty, yn);
    if (!trimright(xtext).empty()) {
        s.valign = aligntop;
        const double x = (c.plotx0 + c.plotx1) / 2;
        double y = c.ploty0 - dyf - (3 * s.halfmark + xtextgap * s.textsize) * sy;
        // A title that reaches up into the numbers (by its raised text), or comes closer to one
        // of them than the gap, goes below them.
        const TextInk title = placedtext(x, y, xtext);
        if (title.ink && xnumbers.ink.ink &&
            (title.y1 > xnumbers.ink.y0 || neartoany(title, xn, gap))) {
            y -= (title.y1 - xnumbers.ink.y0 + gap) * sy;
            y = stepclear(y, -sy,
                          [&](double at) { return neartoany(placedtext(x, at, xtext), xn, gap); });
        }
        pstext(x, y, xtext);
    }
    if (!trimright(ytext).empty()) {
        s.valign = alignbottom;
        const bool savedrotate = s.rotate;
        s.rotate = true;
        const double y = (c.ploty0 + c.ploty1) / 2;
        double digits = static_cast<float>(ynumbers.width) * static_cast<float>(ytextwidth);
        double d = ygap != 0 ? ygap * sx : (3.5 * s.halfmark + digits * s.textsize) * sx + dxf;
        // A title whose ink reaches into the numbers (wider than their characters were
        // counted, or by its own descent), or comes closer to one of them than the gap, goes
        // left of them.
        const TextInk title = placedtext(c.plotx0 - d, y, ytext);
        double x = c.plotx0 - d;
        if (ygap == 0 && title.ink && ynumbers.ink.ink &&
            (title.x1 > ynumbers.ink.x0 || neartoany(title, yn, gap))) {
            x = c.plotx0 - (d + (title.x1 - ynumbers.ink.x0 + gap) * sx);
            x = stepclear(x, -sx,
                          [&](double at) { return neartoany(placedtext(at, y, ytext), yn, gap); });
        }
        if (ygap == 0) x = leftofxnumbers(x, y, ytext, xn, gap);
        pstext(x, y, ytext);
        s.rotate = savedrotate;
    }
    if (grid || zero) drawgrid(grid && usablex, zero && usablex, grid && usabley, zero && usabley);
    drawbox(dxf, dyf);
    s.halign = savedh;
    s.valign = savedv;
    c.plotx0 = saved.plotx0, c.plotx1 = saved.plotx1;
    c.ploty0 = saved.ploty0, c.ploty1 = saved.ploty1;
}
