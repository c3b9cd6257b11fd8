// Particle motion: free flight, reflection at the walls, the movable top wall (piston).
#pragma once

#include <array>
#include <cstdint>

namespace sim {

constexpr int npkeep = 50;  // wall pressures kept for the start pressure of a stage

// The wall step's memory over the whole run.
struct BoxerState {
    std::array<double, npkeep> PKEEP{};  // ring of the wall pressures of the last steps [Pa]
    std::int64_t IP = 0;                 // steps done in the whole run
};
inline BoxerState boxerstate;

// Moves every particle by V * DT. Changes X.
void freeflight();

// Reflects the particles that left the box at the face they crossed, lets the top face collide
// with them as a piston of mass WALLMASS, measures the wall pressure and moves the piston under
// the external pressure. Sets NCOLL, PRESS, PEXT, VMOVED, DWORK, and changes X, V, VWALL, BOX[2]
// and PRESSEXT0 (when it is 0 at the first step of a stage). Ends the program when a particle lies
// more than one box length outside.
void boxer();

// freeflight() and boxer() in one pass over the particles, with the same results to the bit.
void flightandwalls();

}  // namespace sim
