#pragma once
// The one reset of the language layer's records.

// Puts every global record of the language layer back to its state at program start: the
// variable store, the settings, the parameter table with its saved copy and the specifications
// read, the named results, the random generators and the clocks and the hooks of the layer above.
// The plot-state records the built-in functions read are the plot writer's
// (language/plotrecords.h); an evaluator context (language/evalcontext.h) belongs to whoever
// evaluates.
void resetlanguage();
