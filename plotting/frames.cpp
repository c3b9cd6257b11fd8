#include "plotting/frames.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>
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
constexpr int mostfixeddecimals = 17;   // decimals tried where the field still holds them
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
constexpr double inktolerance = 0.2;  // points by which inks may meet: twice the rounding of
                                      // the written coordinates
constexpr double pointstep = 0.2;     // points of the page that a unit in the last place of a
                                      // user coordinate may span: the offsets are then off by less
                                   // than the tenth of a point that the coordinates are written in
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

// The label point lies the further away from the frame by shift points (a frame's numbers moved
// off its line).
LabelPlace labelplace(int axis, double position, bool blank, double shift = 0) {
    const double sx = userlenx(1), sy = userleny(1);
    const double h = blank ? blanktick * plotstyle.halfmark : plotstyle.halfmark;
    const double dx = tickoutside * plotstyle.linewidth * sx;
    const double dy = tickoutside * plotstyle.linewidth * sy;
    const PlotCoords& c = plotcoords;
    switch (axis) {
        case labelbottom:
            return {position,    c.ploty0 - dy - (labeldistance * 2 * h + shift) * sy,
                    position,    c.ploty0 - dy - 2 * h * sy,
                    position,    c.ploty0 - dy,
                    aligncenter, aligntop};
        case labeltop:
            return {position,    c.ploty1 + dy + labeldistance * 2 * h * sy,
                    position,    c.ploty1 + dy,
                    position,    c.ploty1 + dy + 2 * h * sy,
                    aligncenter, alignbottom};
        case labelleft:
            return {c.plotx0 - dx - (labeldistance * 2 * h + shift) * sx,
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

// The ink, in points, of a label that pslabel draws at the position, moved away from the frame by
// shift points.
TextInk labelink(int axis, double position, std::string_view label, double shift = 0) {
    return asplacedlabel(labelplace(axis, position, false, shift),
                         [label](double x, double y) { return placedtext(x, y, label); });
}

// One number of an axis: its tick, its text and the ink of the text as pslabel draws it.
struct AxisNumber {
    long long tick;
    std::string text;
    TextInk ink;
};
using AxisNumbers = std::vector<AxisNumber>;

// True when no two neighbouring texts are alike.
bool alldiffer(const std::vector<std::string>& texts) {
    return std::adjacent_find(texts.begin(), texts.end()) == texts.end();
}

// The texts of the numbers at the ticks: the fewest decimals from 5 up that give each two
// neighbouring numbers different texts. Fixed-point numbers that still read alike at the
// decimals that any tick number below 10000 holds get more while their field holds them, and
// else the exponent form, whose 17 digits tell any two numbers apart.
std::vector<std::string> numbertexts(const AxisTicks& t, const std::vector<long long>& ticks,
                                     bool fixed) {
    std::vector<std::string> texts;
    const int most = fixed ? maxfixeddecimals : maxexpdecimals;
    for (int decimals = numberdecimals; decimals <= most; ++decimals) {
        texts.clear();
        for (long long i : ticks)
            texts.push_back(fixed ? fixednumber(tickat(t, i), decimals)
                                  : exponentnumber(tickat(t, i), decimals));
        if (alldiffer(texts)) return texts;
    }
    if (!fixed) return texts;
    std::vector<std::string> more;
    for (int decimals = maxfixeddecimals + 1; decimals <= mostfixeddecimals; ++decimals) {
        more.clear();
        for (long long i : ticks) more.push_back(fixednumber(tickat(t, i), decimals));
        if (std::any_of(more.begin(), more.end(),
                        [](const std::string& m) { return m.front() == '*'; }))
            break;
        if (alldiffer(more)) return more;
    }
    for (int decimals = numberdecimals; decimals <= maxexpdecimals; ++decimals) {
        more.clear();
        for (long long i : ticks) more.push_back(exponentnumber(tickat(t, i), decimals));
        if (alldiffer(more)) return more;
    }
    return texts;
}

// One axis of a frame: its ticks over the user range, and where a tick stands in the coordinates
// that the frame draws in. These are the user coordinates, or points of the page where a unit in
// the last place of the range's ends spans more than pointstep: the offsets of ticks, numbers and
// titles from the edges, reckoned in user units there, would be lost to rounding.
struct FrameAxis {
    AxisTicks ticks;
    bool inpoints = false;
    double plot0 = 0, view0 = 0,
           scale = 1;  // in points a tick stands at view0 + scale * (tick - plot0)
};

// The axis of the user range from lo to hi on the viewport from view0 to view1; an axis whose
// range is not usable gets no ticks.
FrameAxis frameaxis(bool usable, double lo, double hi, double view0, double view1) {
    FrameAxis a;
    if (!usable) return a;
    a.ticks = axisticks(lo, hi);
    const double scale = (view1 - view0) / (hi - lo);
    const double big = std::max(std::abs(lo), std::abs(hi));
    const double unit = std::nextafter(big, std::numeric_limits<double>::infinity()) - big;
    if (unit * std::abs(scale) <= pointstep) return a;
    a.inpoints = true;
    a.plot0 = lo, a.view0 = view0, a.scale = scale;
    return a;
}

// The place of tick i in the coordinates that the frame draws in.
double tickplace(const FrameAxis& a, long long i) {
    const double v = tickat(a.ticks, i);
    return a.inpoints ? a.view0 + a.scale * (v - a.plot0) : v;
}

// The numbers at the ticks of the axis, in the texts given, with their inks moved away from the
// frame by shift points.
AxisNumbers numbersat(int axis, const FrameAxis& a, const std::vector<long long>& ticks,
                      const std::vector<std::string>& texts, double shift) {
    AxisNumbers numbers;
    for (std::size_t k = 0; k < ticks.size(); ++k)
        numbers.push_back(
            {ticks[k], texts[k], labelink(axis, tickplace(a, ticks[k]), texts[k], shift)});
    return numbers;
}

// The numbers at those of the ticks that the test picks, with the decimals that tell every two
// neighbouring ticks apart, so that each shows its own value; their inks moved away from the
// frame by shift points.
template <class Pick>
AxisNumbers picknumbers(int axis, const FrameAxis& a, double shift, Pick pick) {
    const AxisTicks& t = a.ticks;
    std::vector<long long> all, picked;
    for (long long i = t.first; i <= t.last; ++i) all.push_back(i);
    const std::vector<std::string> texts = numbertexts(t, all, numbercode(t) == codefixed);
    std::vector<std::string> pickedtexts;
    for (std::size_t k = 0; k < all.size(); ++k) {
        if (!pick(all[k])) continue;
        picked.push_back(all[k]);
        pickedtexts.push_back(texts[k]);
    }
    return numbersat(axis, a, picked, pickedtexts, shift);
}

// True when two boxes come closer than the gap both across and along.
bool boxesnear(const InkBox& a, const InkBox& b, double gap) {
    return a.x0 < b.x1 + gap && b.x0 < a.x1 + gap && a.y0 < b.y1 + gap && b.y0 < a.y1 + gap;
}

// True when the inks of two texts come closer than the gap both across and along, measured
// between their pieces as the ink check measures them (a raised exponent beside a number of the
// other axis is apart from it by its own box): a text needs the gap to its neighbours on one of
// the two.
bool tooclose(const TextInk& a, const TextInk& b, double gap) {
    if (!a.ink || !b.ink || !boxesnear({a.x0, a.y0, a.x1, a.y1}, {b.x0, b.y0, b.x1, b.y1}, gap))
        return false;
    for (const InkBox& p : a.pieces)
        for (const InkBox& q : b.pieces)
            if (boxesnear(p, q, gap)) return true;
    return false;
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

// The inks of the numbers.
std::vector<TextInk> inksof(const AxisNumbers& numbers) {
    std::vector<TextInk> inks;
    for (const AxisNumber& n : numbers) inks.push_back(n.ink);
    return inks;
}

// The y text at x moved left of each text below the frame (x numbers, the x text) that it would
// come closer to than the gap: a text longer than the frame is high reaches down beside them.
double leftofxtexts(double x, double y, std::string_view ytext, const std::vector<TextInk>& below,
                    double gap) {
    const double sx = userlenx(1);
    for (std::size_t k = 0; k < below.size(); ++k) {
        const TextInk title = placedtext(x, y, ytext);
        const TextInk* leftmost = nullptr;
        for (const TextInk& b : below)
            if (tooclose(title, b, gap) && (!leftmost || b.x0 < leftmost->x0)) leftmost = &b;
        if (!leftmost) break;
        x -= (title.x1 - leftmost->x0 + gap) * sx;
        x = stepclear(
            x, -sx, [&](double at) { return tooclose(placedtext(at, y, ytext), *leftmost, gap); });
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

// The half width and half height of the page in the coordinates of the drawing, which a
// landscape page turns.
InkBox pagebox() {
    const PlotOut& o = plotout;
    const double w = (o.portrait ? o.pagewidth : o.pageheight) / 2;
    const double h = (o.portrait ? o.pageheight : o.pagewidth) / 2;
    return {-w, -h, w, h};
}

// The part of the page, in points from the page centre, that the numbers of the current panel
// may take: the page, and on each side where the layout has a panel beside, above or below, up
// to the middle of the gap between the two frames less half the gap between texts (the texts of
// that panel reach into the gap from the other side).
InkBox panelroom(double gap) {
    InkBox room = pagebox();
    const PlotLayout& l = plotlayout;
    if (l.panel < 1) return room;
    const int column = (l.panel - 1) % l.columns, row = (l.panel - 1) / l.columns;
    const PlotCoords& c = plotcoords;
    if (column > 0)
        room.x0 = std::max(room.x0, (panelcoords(l.panel - 1).viewx1 + c.viewx0 + gap) / 2);
    if (column < l.columns - 1)
        room.x1 = std::min(room.x1, (c.viewx1 + panelcoords(l.panel + 1).viewx0 - gap) / 2);
    if (row > 0)
        room.y1 = std::min(room.y1, (c.viewy1 + panelcoords(l.panel - l.columns).viewy0 - gap) / 2);
    if (row < l.rows - 1)
        room.y0 = std::max(room.y0, (panelcoords(l.panel + l.columns).viewy1 + c.viewy0 + gap) / 2);
    return room;
}

// True when the ink of a number of the axis lies within the room along the axis.
bool inroom(int axis, const AxisNumber& n, const InkBox& room) {
    const TextInk& ink = n.ink;
    if (!ink.ink) return true;
    return axis == labelbottom ? ink.x0 >= room.x0 && ink.x1 <= room.x1
                               : ink.y0 >= room.y0 && ink.y1 <= room.y1;
}

// The amount by which two boxes overlap both across and along (below 0: the distance between
// them, or as far as they are apart on one of the two).
double overlapof(const InkBox& a, const InkBox& b) {
    return std::min(std::min(a.x1, b.x1) - std::max(a.x0, b.x0),
                    std::min(a.y1, b.y1) - std::max(a.y0, b.y0));
}

// True when the piece belongs to a text of a frame drawn before on the page in another panel than
// the current one (without a layout: of any frame drawn before), which the texts of the current
// frame keep their gap to.
bool othertext(const PanelInk& t) {
    const int panel = std::max(plotlayout.panel, 0);
    return panel == 0 || t.panel != panel;
}

// The box of the piece.
InkBox boxof(const PanelInk& t) { return {t.x0, t.y0, t.x1, t.y1}; }

// How close a text of the current frame may come to a piece of another frame's text: a quarter of
// the larger of their text sizes, less the tolerance by which inks may meet.
double gapto(const PanelInk& t) {
    return textgap * std::max(plotstyle.textsize, t.textsize) - inktolerance;
}

// The pieces of texts of frames drawn before in other panels that the ink comes closer to than
// their gap.
std::vector<const PanelInk*> othertextsnear(const TextInk& ink) {
    std::vector<const PanelInk*> found;
    if (!ink.ink) return found;
    for (const PanelInk& t : framepage.texts) {
        if (!othertext(t) || !boxesnear({ink.x0, ink.y0, ink.x1, ink.y1}, boxof(t), gapto(t)))
            continue;
        if (std::any_of(ink.pieces.begin(), ink.pieces.end(),
                        [&](const InkBox& p) { return boxesnear(p, boxof(t), gapto(t)); }))
            found.push_back(&t);
    }
    return found;
}

// Whether the numbers of a frame are chosen among the texts of the frames drawn before on the
// page (onpage), or as the frame drawn alone would choose them (alone).
enum class Among { onpage, alone };

// True when a number stands where it cannot be read: its ink reaches past an edge of the page
// along the axis by more than the tolerance, or, on the page, comes closer than their gap to a
// text of a frame drawn before in another panel, wherever that stands.
bool misplaced(int axis, const AxisNumber& n, Among among) {
    const TextInk& ink = n.ink;
    if (!ink.ink) return false;
    const InkBox page = pagebox();
    const bool off = axis == labelbottom
                         ? ink.x0 < page.x0 - inktolerance || ink.x1 > page.x1 + inktolerance
                         : ink.y0 < page.y0 - inktolerance || ink.y1 > page.y1 + inktolerance;
    return off || (among == Among::onpage && !othertextsnear(ink).empty());
}

// The numbers at every second tick; where two neighbours of them would come closer than the
// gap, at every fourth, tenth, twentieth, fortieth, hundredth, ... tick, the first of these where
// none do; those of them that are not misplaced. Where that leaves fewer than two numbers, of the
// numbers that lie in the room along the axis and are not misplaced: those at every fifth tick,
// else the first and the last of them, where there are two that read differently and keep the
// gap; otherwise the one number left, or else the one nearest zero of those in the room; when
// none lies there either, the one nearest zero of the last evenly thinned numbers. The numbers
// are held where they stand moved away from the frame by shift points.
AxisNumbers choosenumbers(int axis, const FrameAxis& a, double gap, const InkBox& room, Among among,
                          double shift = 0) {
    const AxisTicks& t = a.ticks;
    std::vector<long long> even;
    for (long long i = t.first + (t.first % 2 != 0); i <= t.last; i += 2) even.push_back(i);
    const AxisNumbers all =
        numbersat(axis, a, even, numbertexts(t, even, numbercode(t) == codefixed), shift);
    AxisNumbers chosen;
    for (int n = 0;; ++n) {
        const long long every = numberspacing(n);
        AxisNumbers kept;
        for (const AxisNumber& number : all)
            if (number.tick % every == 0) kept.push_back(number);
        if (kept.empty()) {
            auto nearest = std::min_element(chosen.begin(), chosen.end(), [](auto& p, auto& q) {
                return std::abs(p.tick) < std::abs(q.tick);
            });
            if (nearest != chosen.end()) chosen = {*nearest};
            break;
        }
        chosen = std::move(kept);
        if (spaced(chosen, gap)) break;
    }
    AxisNumbers kept = chosen;
    std::erase_if(kept, [&](const AxisNumber& n) { return misplaced(axis, n, among); });
    if (kept.size() >= 2) return kept;
    AxisNumbers inside = picknumbers(axis, a, shift, [](long long) { return true; });
    std::erase_if(inside, [&](const AxisNumber& n) {
        return !inroom(axis, n, room) || misplaced(axis, n, among);
    });
    AxisNumbers fifths;
    std::copy_if(inside.begin(), inside.end(), std::back_inserter(fifths),
                 [](const AxisNumber& n) { return n.tick % 5 == 0; });
    if (readable(fifths, gap)) return fifths;
    if (inside.size() >= 2) {
        const AxisNumbers ends = {inside.front(), inside.back()};
        if (readable(ends, gap)) return ends;
    }
    if (!kept.empty() || inside.empty()) return kept.empty() ? chosen : kept;
    return {*std::min_element(inside.begin(), inside.end(), [](auto& p, auto& q) {
        return std::abs(p.tick) < std::abs(q.tick);
    })};
}

// Numbers whose ink would come within the tolerance of the frame line beside them (a raised
// exponent of an x number, where the marks are short for the text size) move away from the
// frame, all of the axis alike, until they keep the gap to the line. The numbers stand moved away
// by shifted points already; returns how far they stand moved then, in points.
double offline(int axis, AxisNumbers& numbers, const FrameAxis& a, double gap, double shifted = 0) {
    const PlotCoords& c = plotcoords;
    const bool x = axis == labelbottom;
    // The outer edge of the line beside the numbers (below or left of the plot area), and the
    // nearest that their ink comes to it.
    const double line = (x ? c.viewy0 : c.viewx0) - plotstyle.linewidth;
    double near = -std::numeric_limits<double>::infinity();
    for (const AxisNumber& n : numbers)
        if (n.ink.ink) near = std::max(near, x ? n.ink.y1 : n.ink.x1);
    if (near <= line - inktolerance) return shifted;
    const double shift = shifted + near - (line - gap);
    for (AxisNumber& n : numbers) n.ink = labelink(axis, tickplace(a, n.tick), n.text, shift);
    return shift;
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

// pslabel with the label moved away from the frame by shift points.
void drawlabel(int axis, double position, std::string_view text, double shift) {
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
    const LabelPlace at = labelplace(axis, position, blank, shift);
    pssegment(at.tx0, at.ty0, at.tx1, at.ty1);
    if (blank) return;
    asplacedlabel(at, [&label](double x, double y) {
        pstext(x, y, label);
        return true;
    });
}

// The ink of the numbers drawn, and for the y axis the widest of them in characters (less 7 for
// a raised exponent).
struct DrawnNumbers {
    TextInk ink;
    int width = 0;
};

// Draws the ticks of one axis with its numbers, moved away from the frame by shift points.
DrawnNumbers drawticks(int axis, const FrameAxis& a, const AxisNumbers& numbers, double shift) {
    DrawnNumbers drawn;
    const AxisTicks& t = a.ticks;
    if (t.first > t.last) return drawn;
    // Numbers that fixed point cannot tell apart are in exponent form too.
    const bool exponent =
        numbercode(t) == codeexp || std::any_of(numbers.begin(), numbers.end(), [](auto& n) {
            return n.text.find("@^") != std::string::npos;
        });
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
        const double position = tickplace(a, i);
        if (next == numbers.end() || next->tick != i) {
            pslabel(axis, position, " ");
            continue;
        }
        drawlabel(axis, position, next->text, shift);
        ++next;
    }
    return drawn;
}

// The dotted lines at the numbered ticks (grid) and at 0 (zero) of each axis that has ticks.
void drawgrid(const FrameAxis& ax, const FrameAxis& ay, bool grid, bool zero) {
    const PlotCoords c = plotcoords;
    const double savedwidth = plotstyle.linewidth;
    const std::string saveddash = plotstyle.dash;
    setrealpar("linewidth", gridwidth);
    setstrpar("dash", griddash);
    const AxisTicks& tx = ax.ticks;
    for (long long i = tx.first; i <= tx.last; ++i)
        if ((grid && i % 2 == 0) || (zero && i == 0))
            pssegment(tickplace(ax, i), c.ploty0, tickplace(ax, i), c.ploty1);
    const AxisTicks& ty = ay.ticks;
    for (long long i = ty.first; i <= ty.last; ++i)
        if ((grid && i % 2 == 0) || (zero && i == 0))
            pssegment(c.plotx0, tickplace(ay, i), c.plotx1, tickplace(ay, i));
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

// The texts that a frame places, as its warnings name them.
enum FrameText { xnumberstext, ynumberstext, xtitletext, ytitletext };
constexpr std::string_view frametextnames[] = {"x numbers", "y numbers", "x title", "y title"};

// Where a text of a frame reaches out of its panel: past an edge of the page, or onto another
// panel of the layout (its number), or onto another frame of the page without a layout (0).
constexpr int leftedge = -1, rightedge = -2, bottomedge = -3, topedge = -4, otherframe = 0;
constexpr std::string_view edgenames[] = {"left", "right", "bottom", "top"};

// A text of the frame out of its room: where it reaches, and whether it only comes within the gap
// of a text there (near), how close (the least distance between their pieces) and to which.
struct Overreach {
    FrameText what;
    int where;
    bool near = false;
    double distance = 0;
    FrameText whose = xnumberstext;
};

// How a number stands to a text of another panel that it comes near: one above the other, side by
// side, or corner to corner.
enum class Standing { stacked, sidebyside, cornerwise };

// A text of a frame drawn before in another panel that a number comes near: which of its frame's
// texts, in which panel, and how the two stand.
struct NearText {
    FrameText text;
    int panel;
    Standing standing;
    auto operator<=>(const NearText&) const = default;
};
using NearTexts = std::vector<NearText>;

// The texts of other panels that the numbers of an axis that the frame drawn alone shows, and
// does not show on the page, would come within the gap of, in their order.
NearTexts textsbeside(const AxisNumbers& shown, const AxisNumbers& alone) {
    NearTexts beside;
    for (const AxisNumber& n : alone) {
        if (std::any_of(shown.begin(), shown.end(),
                        [&](const AxisNumber& m) { return m.tick == n.tick; }))
            continue;
        const TextInk& a = n.ink;
        for (const PanelInk* t : othertextsnear(a)) {
            const bool across = a.x0 < t->x1 && t->x0 < a.x1, along = a.y0 < t->y1 && t->y0 < a.y1;
            const Standing standing = across  ? Standing::stacked
                                      : along ? Standing::sidebyside
                                              : Standing::cornerwise;
            beside.push_back({FrameText(t->text), t->panel, standing});
        }
    }
    std::sort(beside.begin(), beside.end());
    beside.erase(std::unique(beside.begin(), beside.end()), beside.end());
    return beside;
}

// An axis that the texts of other panels leave with fewer than two numbers where the frame drawn
// alone shows two or more: how many it shows; the texts of other panels that the numbers it leaves
// out would come within the gap of; and the texts whose panels a wider gap is to part it from:
// the same, or, where it lost its numbers at the corner to the other axis that such texts left
// short, those beside the other axis's numbers.
struct Shortfall {
    FrameText what;
    std::size_t shown = 0;
    NearTexts beside, from;
};

// The numbers of a frame's two axes, and how far each axis's numbers move off its frame line.
struct FrameNumbers {
    AxisNumbers x, y;
    double xshift = 0, yshift = 0;
};

// The numbers of the axes whose numbers are on, chosen among the texts that among says and moved
// off their frame lines, not yet cleared at the corner.
FrameNumbers choseninframe(const FrameAxis& tx, const FrameAxis& ty, bool labelsx, bool labelsy,
                           double gap, const InkBox& room, Among among) {
    FrameNumbers f;
    if (labelsx && tx.ticks.first <= tx.ticks.last)
        f.x = choosenumbers(labelbottom, tx, gap, room, among);
    if (labelsy && ty.ticks.first <= ty.ticks.last)
        f.y = choosenumbers(labelleft, ty, gap, room, among);
    f.xshift = offline(labelbottom, f.x, tx, gap);
    f.yshift = offline(labelleft, f.y, ty, gap);
    return f;
}

// The numbers of an axis chosen again among the texts of the page where they are drawn: moved off
// the frame line by shift points (as far as those of the frame alone), and further where they
// must. Replaces numbers and moved with them where two or more are left and none comes within the
// gap of another panel's text or reaches past the page; returns whether it did.
bool choosemoved(int axis, const FrameAxis& a, double gap, const InkBox& room, double shift,
                 AxisNumbers& numbers, double& moved) {
    AxisNumbers again = choosenumbers(axis, a, gap, room, Among::onpage, shift);
    const double further = offline(axis, again, a, gap, shift);
    if (again.size() < 2 || std::any_of(again.begin(), again.end(), [&](const AxisNumber& n) {
            return misplaced(axis, n, Among::onpage);
        }))
        return false;
    numbers = std::move(again);
    moved = further;
    return true;
}

// The numbers of the frame's two axes as it draws them: chosen among the texts of the frames drawn
// before on the page, moved off their frame lines and cleared at the corner. An axis that these
// texts leave with fewer than two numbers, where the frame drawn alone shows two or more, is
// chosen again where its numbers stand when drawn; one still short is added to fewer.
FrameNumbers framenumbers(const FrameAxis& tx, const FrameAxis& ty, bool labelsx, bool labelsy,
                          double gap, const InkBox& room, std::vector<Shortfall>& fewer) {
    FrameNumbers chosen = choseninframe(tx, ty, labelsx, labelsy, gap, room, Among::onpage);
    FrameNumbers drawn = chosen;
    clearcorner(drawn.x, drawn.y, gap);
    const bool fewx = labelsx && tx.ticks.first <= tx.ticks.last && drawn.x.size() < 2;
    const bool fewy = labelsy && ty.ticks.first <= ty.ticks.last && drawn.y.size() < 2;
    if (!fewx && !fewy) return drawn;
    FrameNumbers alone = choseninframe(tx, ty, labelsx, labelsy, gap, room, Among::alone);
    clearcorner(alone.x, alone.y, gap);
    bool again = false;
    if (fewx && alone.x.size() >= 2)
        again |= choosemoved(labelbottom, tx, gap, room, alone.xshift, chosen.x, chosen.xshift);
    if (fewy && alone.y.size() >= 2)
        again |= choosemoved(labelleft, ty, gap, room, alone.yshift, chosen.y, chosen.yshift);
    if (again) {
        drawn = chosen;
        clearcorner(drawn.x, drawn.y, gap);
    }
    const NearTexts besidex = textsbeside(drawn.x, alone.x);
    const NearTexts besidey = textsbeside(drawn.y, alone.y);
    if (drawn.x.size() < 2 && alone.x.size() >= 2)
        fewer.push_back(
            {xnumberstext, drawn.x.size(), besidex, besidex.empty() ? besidey : besidex});
    if (drawn.y.size() < 2 && alone.y.size() >= 2)
        fewer.push_back(
            {ynumberstext, drawn.y.size(), besidey, besidey.empty() ? besidex : besidey});
    return drawn;
}

// The box of the current viewport, or of panel p of the layout, with the frame's lines drawn
// around it as wide as the line width.
InkBox framebox(const PlotCoords& c, double width) {
    return {c.viewx0 - width, c.viewy0 - width, c.viewx1 + width, c.viewy1 + width};
}

// How far apart two boxes stand that do not overlap both ways: as far as they are apart across or
// along, whichever is more; 0 where they meet.
double distanceof(const InkBox& a, const InkBox& b) { return std::max(0.0, -overlapof(a, b)); }

// Adds to found where the ink of the text reaches out of its panel: past an edge of the page by
// more than the tolerance; onto another panel of the layout, or onto the box of another frame
// of the page, when it comes within the tolerance of its box with the lines around it; onto a
// text of another panel's frame drawn before, when it overlaps it by more than the tolerance,
// and near it when it comes closer than their gap less the tolerance.
void reachesout(const TextInk& ink, FrameText what, std::vector<Overreach>& found) {
    if (!ink.ink) return;
    const PlotLayout& l = plotlayout;
    const int panel = std::max(l.panel, 0);
    auto add = [&](int where) {
        for (const Overreach& o : found)
            if (o.what == what && o.where == where && !o.near) return;
        found.push_back({what, where});
    };
    auto addnear = [&](int where, double distance, int whose) {
        for (Overreach& o : found)
            if (o.what == what && o.where == where && o.near) {
                if (distance < o.distance) o.distance = distance, o.whose = FrameText(whose);
                return;
            }
        found.push_back({what, where, true, distance, FrameText(whose)});
    };
    const InkBox page = pagebox();
    for (const InkBox& p : ink.pieces) {
        if (p.x0 < page.x0 - inktolerance) add(leftedge);
        if (p.x1 > page.x1 + inktolerance) add(rightedge);
        if (p.y0 < page.y0 - inktolerance) add(bottomedge);
        if (p.y1 > page.y1 + inktolerance) add(topedge);
        if (panel > 0)
            for (int q = 1; q <= l.rows * l.columns; ++q)
                if (q != panel &&
                    overlapof(p, framebox(panelcoords(q), plotstyle.linewidth)) > -inktolerance)
                    add(q);
        for (const PanelInk& b : framepage.boxes)
            if ((panel == 0 || b.panel != panel) && overlapof(p, boxof(b)) > -inktolerance)
                add(b.panel);
        for (const PanelInk& t : framepage.texts) {
            if (!othertext(t)) continue;
            if (overlapof(p, boxof(t)) > inktolerance)
                add(t.panel);
            else if (boxesnear(p, boxof(t), gapto(t)))
                addnear(t.panel, distanceof(p, boxof(t)), t.text);
        }
    }
}

// The words "a, b and c" of the parts.
std::string wordlist(const std::vector<std::string>& parts) {
    std::string text;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (k > 0) text += k + 1 == parts.size() ? " and " : ", ";
        text += parts[k];
    }
    return text;
}

// " on page n" for a frame on a page after the first, which a warning names.
std::string pagetext() {
    return plotout.pagecount > 1 ? " on page " + fmtint(plotout.pagecount) : std::string();
}

// How close a text comes to another: "0.4 pt from", or "against" below a twentieth of a point.
std::string closeness(double distance) {
    return distance < 0.05 ? std::string("against") : fixednumber(distance, 1) + " pt from";
}

// Names of texts grouped by the place that they share ("onto panel 1", "of panels 10 and 11"), in
// the order in which the places first come.
using ByPlace = std::vector<std::pair<std::string, std::vector<std::string>>>;

void addbyplace(ByPlace& groups, const std::string& place, const std::string& name) {
    auto same = std::find_if(groups.begin(), groups.end(),
                             [&](const auto& group) { return group.first == place; });
    if (same != groups.end())
        same->second.push_back(name);
    else
        groups.push_back({place, {name}});
}

// What the frame keeps of an axis that other panels' texts leave with fewer than two numbers,
// and beside which of their texts, those of the same panels named together: "one x number beside
// the y numbers of panels 10 and 11", "one y number beside the x numbers and y title of panel 9".
std::string keptnumbers(const Shortfall& f) {
    const std::string axis(frametextnames[f.what].substr(0, 1));
    std::string text = f.shown == 0 ? "no " + axis + " numbers" : "one " + axis + " number";
    ByPlace whose;
    for (FrameText kind : {xnumberstext, ynumberstext, xtitletext, ytitletext}) {
        std::vector<std::string> panels;
        for (const NearText& t : f.beside)
            if (t.text == kind && (panels.empty() || panels.back() != fmtint(t.panel)))
                panels.push_back(fmtint(t.panel));
        if (panels.empty()) continue;
        const std::string place = panels.front() == "0" ? "of another frame"
                                  : panels.size() == 1  ? "of panel " + panels.front()
                                                        : "of panels " + wordlist(panels);
        std::string name(frametextnames[kind]);
        if (panels.size() > 1 && name.ends_with("title")) name += "s";
        addbyplace(whose, place, name);
    }
    std::vector<std::string> beside;
    for (const auto& [place, names] : whose)
        beside.push_back("the " + wordlist(names) + " " + place);
    if (!beside.empty()) text += " beside " + wordlist(beside);
    return text;
}

// The warning of a frame whose texts reach out of its panel, naming each text, where it reaches
// and what to change: "The frame of panel 2 sets its y numbers and y title onto panel 1; widen
// xgap.", "The frame of panel 2 on page 3 sets its x numbers 0.4 pt from the x numbers of panel
// 1; widen xgap.". Texts that reach to the same places are named together as a list ("its y
// numbers, x title and y title"), panels in their order. A title that reaches a panel beside it
// along its length (a y title a panel above or below, an x title a panel to the left or right)
// is to be shortened: a wider gap would not shorten it. The axes that other panels' texts leave
// short (fewer) are said after them: "The frame of panel 7 keeps one x number beside the y
// numbers of panels 10 and 11; widen ygap."
void warnoverreach(const std::vector<Overreach>& found, const std::vector<Shortfall>& fewer) {
    if (found.empty() && fewer.empty()) return;
    const PlotLayout& l = plotlayout;
    const bool layout = l.panel > 0;
    const std::string area = layout ? "the layout" : "the viewport";
    std::vector<std::string> moves, widths, shortens;
    ByPlace groups;  // the texts that reach each place
    auto addonce = [](std::vector<std::string>& list, const std::string& item) {
        if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
    };
    auto onto = [&](FrameText what, int where) {
        return std::any_of(found.begin(), found.end(), [&](const Overreach& o) {
            return o.what == what && o.where == where && !o.near;
        });
    };
    // What to change so that the text keeps clear of the panel.
    auto advise = [&](FrameText what, int where) {
        if (where == otherframe) {
            addonce(moves, "move the frames apart");
            return;
        }
        const bool column = (where - 1) % l.columns != (l.panel - 1) % l.columns;
        const bool row = (where - 1) / l.columns != (l.panel - 1) / l.columns;
        if ((what == ytitletext && row && !column) || (what == xtitletext && column && !row)) {
            addonce(shortens, "shorten the " + std::string(frametextnames[what]));
            return;
        }
        if (column) addonce(widths, "xgap");
        if (row) addonce(widths, "ygap");
    };
    for (FrameText what : {xnumberstext, ynumberstext, xtitletext, ytitletext}) {
        std::vector<std::string> edges;
        std::vector<int> panels;
        std::vector<Overreach> nears;
        bool frames = false;
        for (const Overreach& o : found) {
            if (o.what != what) continue;
            if (o.where < 0) {
                edges.push_back("the " + std::string(edgenames[-o.where - 1]) + " edge");
                constexpr std::string_view move[] = {"x0 of {} right", "x1 of {} left",
                                                     "y0 of {} up", "y1 of {} down"};
                std::string m(move[-o.where - 1]);
                addonce(moves, "move " + m.replace(m.find("{}"), 2, area));
                continue;
            }
            if (o.near && onto(what, o.where)) continue;
            advise(what, o.where);
            if (o.near)
                nears.push_back(o);
            else if (o.where == otherframe)
                frames = true;
            else
                panels.push_back(o.where);
        }
        std::sort(panels.begin(), panels.end());
        std::sort(nears.begin(), nears.end(),
                  [](const Overreach& a, const Overreach& b) { return a.where < b.where; });
        std::vector<std::string> where;
        if (!edges.empty()) where.push_back("past " + wordlist(edges) + " of the page");
        if (!panels.empty()) {
            std::vector<std::string> numbers;
            for (int p : panels) numbers.push_back(fmtint(p));
            where.push_back((panels.size() == 1 ? "onto panel " : "onto panels ") +
                            wordlist(numbers));
        }
        if (frames) where.push_back("onto another frame");
        for (const Overreach& o : nears)
            where.push_back(closeness(o.distance) + " the " +
                            std::string(frametextnames[o.whose]) +
                            (o.where == otherframe ? " of another frame"
                                                   : " of panel " + fmtint(o.where)));
        if (!where.empty()) addbyplace(groups, wordlist(where), std::string(frametextnames[what]));
    }
    std::vector<std::string> kept;
    for (const Shortfall& f : fewer) {
        // Where the number would stand above or below the text of a panel in another row, a wider
        // ygap parts them, beside that of a panel in another column a wider xgap; corner to
        // corner, either.
        for (const NearText& t : f.from) {
            const bool row = t.panel > 0 && (t.panel - 1) / l.columns != (l.panel - 1) / l.columns;
            const bool column =
                t.panel > 0 && (t.panel - 1) % l.columns != (l.panel - 1) % l.columns;
            if (t.standing == Standing::stacked && row)
                addonce(widths, "ygap");
            else if (t.standing == Standing::sidebyside && column)
                addonce(widths, "xgap");
            else
                advise(f.what, t.panel);
        }
        kept.push_back(keptnumbers(f));
    }
    if (groups.empty() && kept.empty()) return;
    std::vector<std::string> fixes;
    if (!widths.empty()) fixes.push_back("widen " + wordlist(widths));
    fixes.insert(fixes.end(), shortens.begin(), shortens.end());
    fixes.insert(fixes.end(), moves.begin(), moves.end());
    std::string message = layout ? "The frame of panel " + fmtint(l.panel) : "The frame";
    message += pagetext();
    if (!groups.empty()) message += " sets ";
    for (std::size_t k = 0; k < groups.size(); ++k)
        message += (k > 0 ? ", its " : "its ") + wordlist(groups[k].second) + " " + groups[k].first;
    if (!kept.empty()) message += (groups.empty() ? " keeps " : " and keeps ") + wordlist(kept);
    warnmsg(message + (fixes.empty() ? "" : "; " + wordlist(fixes)) + ".");
}

// What a y title meets of its own frame: the texts and lines that it crosses, and those that it
// comes within the gap of, each with the least distance.
struct OwnMeeting {
    std::vector<std::string> crossed;
    std::vector<std::pair<std::string, double>> near;
};

// Adds the text of the frame (named) to what the title meets: crossed where a piece of the one
// overlaps a piece of the other by more than the tolerance, near where they come closer than the
// gap less the tolerance. A text that the title crosses anywhere is not near it.
void meets(const TextInk& title, const TextInk& text, const std::string& name, double gap,
           OwnMeeting& m) {
    if (!title.ink || !text.ink) return;
    bool crossed = false, near = false;
    double distance = 0;
    for (const InkBox& p : title.pieces)
        for (const InkBox& q : text.pieces) {
            if (overlapof(p, q) > inktolerance) {
                crossed = true;
            } else if (boxesnear(p, q, gap - inktolerance)) {
                distance = near ? std::min(distance, distanceof(p, q)) : distanceof(p, q);
                near = true;
            }
        }
    auto known = std::find_if(m.near.begin(), m.near.end(),
                              [&](const auto& n) { return n.first == name; });
    const bool wascrossed = std::find(m.crossed.begin(), m.crossed.end(), name) != m.crossed.end();
    if (crossed) {
        if (known != m.near.end()) m.near.erase(known);
        if (!wascrossed) m.crossed.push_back(name);
    } else if (near && !wascrossed) {
        if (known == m.near.end())
            m.near.emplace_back(name, distance);
        else
            known->second = std::min(known->second, distance);
    }
}

// Adds the frame's own box to what the title meets: its lines, where a piece comes within the
// tolerance of them, or the plot area inside them.
void meetsbox(const TextInk& title, const InkBox& inner, double width, OwnMeeting& m) {
    if (!title.ink) return;
    const InkBox outer{inner.x0 - width, inner.y0 - width, inner.x1 + width, inner.y1 + width};
    for (const InkBox& p : title.pieces) {
        if (overlapof(p, outer) <= -inktolerance) continue;
        const bool inside = p.x0 >= inner.x0 + inktolerance && p.x1 <= inner.x1 - inktolerance &&
                            p.y0 >= inner.y0 + inktolerance && p.y1 <= inner.y1 - inktolerance;
        const std::string name = inside ? "the plot area" : "the frame line";
        if (std::find(m.crossed.begin(), m.crossed.end(), name) == m.crossed.end())
            m.crossed.insert(m.crossed.begin(), name);
    }
}

// The warning of a y title that meets texts or lines of its own frame: 'The y title "U [V]" that
// ygap places crosses the y numbers of its frame; widen ygap.', 'The y title "..." stands 1.7 pt
// from the x title of its frame; shorten one of them.'
void warnytitle(std::string_view ytext, bool byygap, const OwnMeeting& m) {
    if (m.crossed.empty() && m.near.empty()) return;
    auto the = [](const std::string& name) {
        return name.starts_with("the ") ? name : "the " + name;
    };
    std::vector<std::string> crossed, near;
    double distance = std::numeric_limits<double>::infinity();
    for (const std::string& name : m.crossed) crossed.push_back(the(name));
    for (const auto& [name, d] : m.near) near.push_back(the(name)), distance = std::min(distance, d);
    std::string message = "The y title " + pushqstr(trimright(ytext));
    if (byygap) message += " that ygap places";
    if (!crossed.empty()) message += " crosses " + wordlist(crossed);
    if (!crossed.empty() && !near.empty()) message += " and";
    if (!near.empty()) message += " stands " + closeness(distance) + " " + wordlist(near);
    message += " of its frame" + pagetext() + "; ";
    message += byygap ? "widen ygap." : "shorten one of them.";
    warnmsg(message);
}

// Keeps the inks of the frame's texts and its box for the frames drawn later on the page.
void recordframe(const std::vector<std::pair<const TextInk*, FrameText>>& texts,
                 const InkBox& box) {
    const int panel = std::max(plotlayout.panel, 0);
    for (const auto& [t, what] : texts)
        for (const InkBox& p : t->pieces)
            framepage.texts.push_back({p.x0, p.y0, p.x1, p.y1, panel, plotstyle.textsize, what});
    framepage.boxes.push_back({box.x0, box.y0, box.x1, box.y1, panel});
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
    drawlabel(axis, position, text, 0);
}

void psframe(std::string_view xtext, std::string_view ytext, bool ticsx, bool ticsy, bool labelsx,
             bool labelsy, double ygap, int panel, bool grid, bool zero) {
    if (!psready()) return;
    if (!drawableranges(panelcoords(panel))) return;
    if (plotlayout.panel >= 0) selectpanel(panel);
    // An axis without a usable user range gets no ticks and is framed in points, and so is one
    // whose user coordinates are too coarse for the offsets of its ticks and texts.
    PlotCoords& c = coordrecord;
    const PlotCoords saved = c;
    const bool usablex = usablerange(c.plotx0, c.plotx1, c.viewx0, c.viewx1);
    const bool usabley = usablerange(c.ploty0, c.ploty1, c.viewy0, c.viewy1);
    const FrameAxis ax = frameaxis(usablex, c.plotx0, c.plotx1, c.viewx0, c.viewx1);
    const FrameAxis ay = frameaxis(usabley, c.ploty0, c.ploty1, c.viewy0, c.viewy1);
    if (!usablex || ax.inpoints) c.plotx0 = c.viewx0, c.plotx1 = c.viewx1;
    if (!usabley || ay.inpoints) c.ploty0 = c.viewy0, c.ploty1 = c.viewy1;

    PlotStyle& s = plotstyle;
    const double sx = userlenx(1), sy = userleny(1);
    const double dxf = 0.5 * s.linewidth * sx, dyf = 0.5 * s.linewidth * sy;
    const int savedh = s.halign, savedv = s.valign;
    s.halign = aligncenter;
    psclip(clipoff);
    const double gap = textgap * s.textsize;
    const InkBox room = panelroom(gap);
    FrameAxis tx = ax, ty = ay;
    if (!ticsx) tx.ticks = AxisTicks{};
    if (!ticsy) ty.ticks = AxisTicks{};
    std::vector<Shortfall> fewer;
    const FrameNumbers numbers = framenumbers(tx, ty, labelsx, labelsy, gap, room, fewer);
    const AxisNumbers &xn = numbers.x, &yn = numbers.y;
    const DrawnNumbers xnumbers = drawticks(labelbottom, tx, xn, numbers.xshift);
    const DrawnNumbers ynumbers = drawticks(labelleft, ty, yn, numbers.yshift);
    TextInk xtitle, ytitle;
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
        xtitle = placedtext(x, y, xtext);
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
        if (ygap == 0) {
            // A title without numbers beside it whose descent or subscript reaches onto the
            // frame line goes left of the line by the gap.
            const double line = c.viewx0 - s.linewidth;  // the outer edge of the left line
            const TextInk placed = placedtext(x, y, ytext);
            if (placed.ink && placed.x1 > line - inktolerance) {
                x -= (placed.x1 - line + gap) * sx;
                x = stepclear(x, -sx,
                              [&](double at) { return placedtext(at, y, ytext).x1 > line - gap; });
            }
        }
        OwnMeeting met;
        if (ygap == 0) {
            std::vector<TextInk> below = inksof(xn);
            x = leftofxtexts(x, y, ytext, below, gap);
            // Off the x title too, where that place is clear; else the user is told how close
            // they come.
            if (tooclose(placedtext(x, y, ytext), xtitle, gap)) {
                below.push_back(xtitle);
                const double moved = leftofxtexts(x, y, ytext, below, gap);
                std::vector<Overreach> reach;
                reachesout(placedtext(moved, y, ytext), ytitletext, reach);
                if (reach.empty())
                    x = moved;
                else
                    meets(placedtext(x, y, ytext), xtitle, "x title", gap, met);
            }
        }
        ytitle = placedtext(x, y, ytext);
        if (ygap != 0) {
            // Where the plot file places the title, it stays; what it meets there is said.
            meetsbox(ytitle, {c.viewx0, c.viewy0, c.viewx1, c.viewy1}, s.linewidth, met);
            for (const AxisNumber& n : yn) meets(ytitle, n.ink, "y numbers", gap, met);
            for (const AxisNumber& n : xn) meets(ytitle, n.ink, "x numbers", gap, met);
            meets(ytitle, xtitle, "x title", gap, met);
        }
        warnytitle(ytext, ygap != 0, met);
        pstext(x, y, ytext);
        s.rotate = savedrotate;
    }
    if (grid || zero) drawgrid(ax, ay, grid, zero);
    drawbox(dxf, dyf);
    // A text that the layout's geometry sets on a neighbour or off the page is said, once.
    std::vector<Overreach> reach;
    std::vector<std::pair<const TextInk*, FrameText>> texts;
    for (const AxisNumber& n : xn) texts.emplace_back(&n.ink, xnumberstext);
    for (const AxisNumber& n : yn) texts.emplace_back(&n.ink, ynumberstext);
    texts.emplace_back(&xtitle, xtitletext);
    texts.emplace_back(&ytitle, ytitletext);
    for (const auto& [ink, what] : texts) reachesout(*ink, what, reach);
    warnoverreach(reach, fewer);
    recordframe(texts, framebox(c, s.linewidth));
    s.halign = savedh;
    s.valign = savedv;
    c.plotx0 = saved.plotx0, c.plotx1 = saved.plotx1;
    c.ploty0 = saved.ploty0, c.ploty1 = saved.ploty1;
}
