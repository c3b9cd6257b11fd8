// The moving window of the report: the values of the last steps of a stage, from which a printed
// row takes its averages.
#pragma once

#include <span>
#include <vector>

namespace sim {

// Running sums of one kept value over the window, in extended precision, with bounds on how far
// they may lie from the exact sums.
struct RunningSum {
    long double sum = 0;     // of the values
    long double sumerr = 0;  // bound on |sum - exact sum|
    long double abs = 0;     // of their magnitudes
    long double abserr = 0;  // bound on |abs - exact sum of magnitudes|
    int nonzero = 0;         // values that are not zero
};

// The last `length` steps of the values kept, in a ring of rows, oldest first from `oldest` once
// the ring is full. A stage no longer than the window keeps no rows: its averages are those of
// the stage.
struct MovingWindow {
    int length = 0;            // steps averaged over
    int nkept = 0;             // values kept per step
    std::vector<double> ring;  // length rows of nkept values; empty when no row is kept
    int steps = 0;             // steps of the stage taken in
    int oldest = 0;            // row of the oldest step of a full ring
    std::vector<RunningSum> running;
};

// The bounds of a moving average as the window's values added in their order give it; exact
// when lo == hi.
struct AverageBounds {
    double lo = 0;
    double hi = 0;
};

// Starts the window of a stage of nsteps steps that averages over length steps and keeps nkept
// values per step. Rows are kept only when the stage is longer than the window.
void windowstart(MovingWindow& w, int length, int nsteps, int nkept);

// Takes in the kept values of the next step (nkept of them), the oldest step giving way once the
// ring is full.
void windowadd(MovingWindow& w, std::span<const double> values);

// True when the ring is full and the averages come from it rather than from the stage's sums.
bool windowfull(const MovingWindow& w);

// The average of kept value k over a full ring as adding its values in their order, oldest
// first, and dividing by the length gives it.
double windowaverage(const MovingWindow& w, int k);

// Bounds of windowaverage(w, k) from the running sums, without adding the ring up; lo and hi are
// not finite when no bound is known.
AverageBounds windowbounds(const MovingWindow& w, int k);

}  // namespace sim
