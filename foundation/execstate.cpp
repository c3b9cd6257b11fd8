/*
 * Defines the one writable record and the const view that lower layers read.
 */
#include "foundation/execrecord.h"

ExecState execrecord;
const ExecState& execstate = execrecord;

void resetexecrecord() { execrecord = ExecState{}; }
