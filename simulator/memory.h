// The memory a run needs and the memory it can have, so that a run too large for the machine
// ends before it takes any, or replaces a file.
#pragma once

#include <string>

#include "simulator/state.h"

namespace sim {

// Where the machine's account of its memory is read: the kernel's, whose MemAvailable and
// SwapFree lines give what a run can have now. Tests point it at a file of their own.
inline std::string meminfofile = "/proc/meminfo";

// Where this process's account of itself is read: the kernel's, whose cgroup file names the
// process's group in each hierarchy, whose mountinfo file tells where the hierarchies are mounted
// and whose statm file gives the process's resident memory. Tests point it at a directory of their
// own, whose mountinfo mounts hierarchies of their own.
inline std::string procselfdir = "/proc/self";

// The memory this run can have and the program's own, read once: the first check of a run reads
// them, before the parameter file's text is read, and every later check of the run compares with
// the same figures.
struct RunMemory {
    bool read = false;
    double bytes = 0;  // what the whole process can have, the program's own memory with the run's
    double own = 0;    // the program's own memory: its resident memory when the figures were read
};
inline RunMemory runmemory;

// The bytes of memory this run can have, the program's own memory counted in: the least of its
// address-space and data limits, the memory limits of its control group and of every group that
// encloses it, and the memory that the machine has available with its free swap, beside what the
// program holds already. Reads them at the first call after resetsimulator and keeps the figure
// in runmemory.
double memorylimit();

// The bytes of the particle arrays (positions, velocities and masses) of n particles.
inline double particlebytes(double n) { return n * (2 * sizeof(Vec3) + sizeof(double)); }

// The text of a number of bytes in GB, as "112 GB" or "0.5 GB".
std::string memorytext(double bytes);

// True when rest bytes of memory that a run needs (its particles, with their averages at a stage,
// or the parameter file) fit in the memory the run can have beside the program's own memory and
// textbytes of the parameter file's text, which the run keeps to its end.
bool fitsmemory(double rest, double textbytes);

// The end of the message of a check that refuses rest bytes of memory beside textbytes of the
// parameter file's text: what it names beside the rest and what the run can have, as " beside the
// 0.06 GB that the parameter file's text takes and the 3.5E-03 GB that vapron itself takes; this
// run can have 0.1 GB." Where the rest alone fits in the memory the run can have, the program's own
// memory is named, and the text too where the two alone fit: the run lacks room for them. A text
// of 1 MB or more is named always, and a part of no bytes never.
std::string memoryshortfall(double rest, double textbytes);

}  // namespace sim
