// The memory a run needs and the memory it can have, so that a run too large for the machine
// ends before it takes any, or replaces a file.
#pragma once

#include <string>

#include "simulator/state.h"

namespace sim {

// Where the machine's account of its memory is read: the kernel's, whose MemAvailable and
// SwapFree lines give what a run can have now. Tests point it at a file of their own.
inline std::string meminfofile = "/proc/meminfo";

// Where this process's account of its control groups is read: the kernel's, whose cgroup file
// names the process's group in each hierarchy and whose mountinfo file tells where the
// hierarchies are mounted. Tests point it at a directory of their own, whose mountinfo mounts
// hierarchies of their own.
inline std::string procselfdir = "/proc/self";

// The memory this run can have, read once: the first check of a run reads it, and every later
// check of the run compares with the same figure.
struct RunMemory {
    bool read = false;
    double bytes = 0;
};
inline RunMemory runmemory;

// The bytes of memory this run can have: the least of its address-space and data limits, the
// memory limits of its control group and of every group that encloses it, and the memory that
// the machine has available with its free swap. Reads them at the first call after
// resetsimulator and keeps the figure in runmemory.
double memorylimit();

// The bytes of the particle arrays (positions, velocities and masses) of n particles.
inline double particlebytes(double n) { return n * (2 * sizeof(Vec3) + sizeof(double)); }

// The text of a number of bytes in GB, as "112 GB" or "0.5 GB".
std::string memorytext(double bytes);

// Where a check of the memory a run needs names textbytes, the memory that the parameter file's
// text takes beside the rest it counts, of rest bytes: " beside the 0.06 GB that the parameter
// file's text takes" when the text is 1 MB or more or the rest alone fits in limit (the text is
// what the run lacks room for), blank otherwise.
std::string besidetext(double rest, double textbytes, double limit);

}  // namespace sim
