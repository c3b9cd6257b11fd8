#include "simulator/window.h"

#include <cmath>
#include <cstddef>
#include <limits>

namespace sim {

namespace {

// Twice the unit roundoff of long double: a bound on the error of one operation relative to its
// rounded result.
constexpr long double opbound = std::numeric_limits<long double>::epsilon();

// The unit roundoff of double, which bounds the error of adding up the ring in double.
constexpr long double unitdouble = std::numeric_limits<double>::epsilon() / 2;

double* row(MovingWindow& w, int r) {
    return w.ring.data() + static_cast<std::size_t>(r) * w.nkept;
}

const double* row(const MovingWindow& w, int r) {
    return w.ring.data() + static_cast<std::size_t>(r) * w.nkept;
}

// The running sums of a full ring taken afresh, so that their error bounds stay those of one
// pass over the ring.
void resum(MovingWindow& w) {
    for (auto& r : w.running) r = RunningSum{};
    for (int i = 0; i < w.length; ++i) {
        const double* values = row(w, (w.oldest + i) % w.length);
        for (int k = 0; k < w.nkept; ++k) {
            auto& r = w.running[k];
            r.sum += values[k];
            r.abs += std::fabs(values[k]);
            r.nonzero += values[k] != 0;
        }
    }
    long double passbound = w.length * opbound;
    for (auto& r : w.running) {
        r.abserr = passbound * r.abs;
        r.sumerr = passbound * (r.abs + r.abserr);
    }
}

// One step in and the oldest out of the running sums of a value.
void slide(RunningSum& r, double in, double out) {
    r.sum += in;
    r.sumerr += opbound * std::fabs(r.sum);
    r.sum -= out;
    r.sumerr += opbound * std::fabs(r.sum);
    r.abs += std::fabs(in);
    r.abserr += opbound * r.abs;
    r.abs -= std::fabs(out);
    r.abserr += opbound * std::fabs(r.abs);
    r.nonzero += (in != 0) - (out != 0);
}

}  // namespace

void windowstart(MovingWindow& w, int length, int nsteps, int nkept) {
    w.length = length;
    w.nkept = nkept;
    w.steps = 0;
    w.oldest = 0;
    std::size_t rows = length < nsteps ? static_cast<std::size_t>(length) : 0;
    w.ring.assign(rows * static_cast<std::size_t>(nkept), 0.0);
    w.running.assign(static_cast<std::size_t>(nkept), RunningSum{});
}

void windowadd(MovingWindow& w, std::span<const double> values) {
    ++w.steps;
    if (w.ring.empty()) return;
    if (w.steps <= w.length) {
        double* r = row(w, w.steps - 1);
        for (int k = 0; k < w.nkept; ++k) r[k] = values[k];
        if (w.steps == w.length) resum(w);
        return;
    }
    double* r = row(w, w.oldest);
    for (int k = 0; k < w.nkept; ++k) {
        slide(w.running[k], values[k], r[k]);
        r[k] = values[k];
    }
    w.oldest = (w.oldest + 1) % w.length;
    if (w.oldest == 0) resum(w);
}

bool windowfull(const MovingWindow& w) { return !w.ring.empty() && w.steps > w.length; }

double windowaverage(const MovingWindow& w, int k) {
    double sum = 0;
    for (int i = 0; i < w.length; ++i) sum += row(w, (w.oldest + i) % w.length)[k];
    return sum / w.length;
}

AverageBounds windowbounds(const MovingWindow& w, int k) {
    const auto& r = w.running[k];
    // Values that are all zero add up to zero in any order.
    if (r.nonzero == 0) return {0, 0};
    // Adding up n values in double lies within (n - 1) u of the sum of their magnitudes from the
    // exact sum, which lies within sumerr of the running sum.
    long double magnitudes = r.abs + r.abserr;
    long double ordered = (w.length - 1) * unitdouble * 1.001L * magnitudes;
    long double width = (r.sumerr + ordered) * 1.01L + 4 * opbound * std::fabs(r.sum);
    double lo = std::nextafter(static_cast<double>(r.sum - width), -INFINITY);
    double hi = std::nextafter(static_cast<double>(r.sum + width), INFINITY);
    return {lo / w.length, hi / w.length};
}

}  // namespace sim
