#!/usr/bin/env bash
# Checks the include graph of the subsystems: foundation <- language <- interpreter <- plotting,
# simulator alone. foundation/ includes nothing of language/, foundation/ and language/ nothing of
# interpreter/ or plotting/; the simulator's files include nothing of the other four, and theirs
# nothing of simulator/. Prints every include that breaks a rule; exits 1 when there is one.
set -u
cd "$(dirname "$0")/.."

status=0

# forbid "what" pattern file...: every include of a directory the pattern names is a fault.
forbid() {
    local what=$1 pattern=$2
    shift 2
    [ $# -gt 0 ] || return 0
    local found
    found=$(grep -HnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($pattern)/" "$@" 2>/dev/null)
    if [ -n "$found" ]; then
        echo "$what:"
        echo "$found"
        status=1
    fi
}

# The source files of a set of areas: their library, tests and benchmarks.
sources() {
    for area in "$@"; do
        find "$area" "tests/$area" -name '*.h' -o -name '*.cpp' 2>/dev/null
        find bench -name "${area}_*.cpp" 2>/dev/null
    done
}

mapfile -t foundation < <(sources foundation)
mapfile -t language < <(sources language)
mapfile -t plotting < <(sources plotting)
mapfile -t others < <(sources foundation language interpreter plotting; find programs -name '*.cpp' ! -name vapron.cpp)
mapfile -t simulator < <(sources simulator; find programs -name vapron.cpp)

forbid "foundation/ includes a higher layer" "language|interpreter|plotting|simulator" "${foundation[@]}"
forbid "language/ includes a higher layer" "interpreter|plotting|simulator" "${language[@]}"
forbid "plotting/ includes the executor" "interpreter|simulator" "${plotting[@]}"
forbid "the simulator includes another subsystem" "foundation|language|interpreter|plotting" "${simulator[@]}"
forbid "another subsystem includes the simulator" "simulator" "${others[@]}"

# The writable plot-state records (language/plotrecords.h) are the plot writer's: no other
# library includes them, but for the file of language/ that defines them; the tests may, to set up
# a case. Every other file reads them as the const plotcoords and fitresult of language/plotview.h.
found=$(grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"language/plotrecords\.h"' \
    $(find foundation language interpreter programs -name '*.h' -o -name '*.cpp') |
    grep -v '^language/plotview\.cpp:')
if [ -n "$found" ]; then
    echo "a library other than plotting/ includes the plot writer's writable records:"
    echo "$found"
    status=1
fi

[ $status -eq 0 ] && echo "include graph: ok"
exit $status
