// Stand-ins for the heat bath, the mixing and the report until their real versions exist:
// the bath and the mixing do nothing, the report names the stages and the end time.
#include <cstdio>

#include "reporter.h"
#include "state.h"

void reporter(int stage, int step, std::string_view) {
    if (step == 0 && stage > 0) std::printf("\nStage %d: %s\n", stage, TITLE.c_str());
    if (stage < 0) std::printf("\nEnd of run at %g s\n", runstate.TIME);
}
