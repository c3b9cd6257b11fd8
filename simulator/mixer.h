// The heat bath and the pair mixing of every time step.
#pragma once

namespace sim {

// Gives the particles near a wall new kinetic energies drawn from the Maxwell law at TEMPHEATER,
// directions kept; sets runstate.DHEAT (heat of the represented gas) and runstate.VOLUME. Draws
// three numbers from ran1 with SEED for each particle it reaches.
void heater();

// Gives nint(0.5 * r * N) random pairs of particles new random velocities that keep each pair's
// kinetic energy; r is DT * RMIX of the stage. Changes V; draws from ran1 and gasdev with SEED.
void mixer(double r);

}  // namespace sim
