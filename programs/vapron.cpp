// vapron: the ideal-gas simulator.
#include "simulator/simmain.h"

int main(int argc, char** argv) { return sim::vapron(argc, argv); }
