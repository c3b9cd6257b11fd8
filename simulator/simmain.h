// The main routine of vapron and the steps of its stage loop.
#pragma once

#include <functional>

namespace sim {

// Runs once the run has been checked, between the check's reading of the parameter file and the
// run's; empty in a run. Tests point it at a routine of their own that does in that moment what
// a user may do while a run goes on: put another file in the parameter file's place, or write
// into it.
inline std::function<void()> afterchecking;

// Runs once the run has ended its report and closed the plot file, just before the end commands
// start; empty in a run. Tests point it at a routine of their own that looks at what the run
// still holds while plotix and ps2pdf run.
inline std::function<void()> beforeendcommands;

// Runs the program on its command line: reads the parameter file once, whole, checks the run it
// describes, then runs that text (whatever becomes of the file meanwhile): sets up the
// particles, runs every stage, gives the particles' memory back and at the end runs the commands
// that convert the plot file. Returns the exit status (0); failures end the program through
// fatmsg: those of the parameter file, a run that would make no figure (no stage runs a step, or
// plotix cannot take the plot file's name), a run too large for the memory it can have and end
// commands that cannot be found, before anything is written; a failed write of the console or
// the plot file and a failed end command among the others.
int vapron(int argc, char** argv);

// Gives particles 1..N positions drawn uniformly in the box (x, y, z of each particle in turn)
// and velocities at TEMPINIT. Changes X, V and SEED.
void initparticles();

// Runs time step ISTEP of the current stage: TIME advances by DT, the particles fly, meet the
// walls, the heat bath and the mixing, and the report takes the step.
void timestep();

}  // namespace sim
