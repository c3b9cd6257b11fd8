#include "language/varstore.h"

#include "foundation/arrays.h"

void growvars(int n, int headroom) { growpair(varstore.names, varstore.values, n, headroom); }
