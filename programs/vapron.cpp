// vapron: the ideal-gas simulator.
#include "simulator/simmain.h"

int main(int argc, char** argv) { return vapron(argc, argv); }
