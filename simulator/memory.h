// The memory a run needs and the memory it can have, so that a run too large for the machine
// ends before it takes any, or replaces a file.
#pragma once

#include <string>

#include "simulator/state.h"

namespace sim {

// The bytes of memory this process can have: the least of its address-space and data limits,
// the memory limit of its control group and the machine's memory and swap together.
double memorylimit();

// The bytes of the particle arrays (positions, velocities and masses) of n particles.
inline double particlebytes(double n) { return n * (2 * sizeof(Vec3) + sizeof(double)); }

// The text of a number of bytes in GB, as "112 GB" or "0.5 GB".
std::string memorytext(double bytes);

}  // namespace sim
