#!/usr/bin/env bash
# Checks the include graph of the subsystems: foundation <- language <- plotting <- interpreter,
# simulator alone. foundation/ includes nothing of language/, foundation/ and language/ nothing of
# interpreter/ or plotting/, plotting/ nothing of interpreter/; the simulator's files include
# nothing of the other four, and theirs nothing of simulator/. Then checks that every global
# record is written only by the library that owns it (see owners below). Prints every line that
# breaks a rule; exits 1 when there is one.
set -u
cd "$(dirname "$0")/.."

status=0

# forbid "what" pattern file...: every include of a directory the pattern names is a fault.
forbid() {
    local what=$1 pattern=$2
    shift 2
    [ $# -gt 0 ] || return 0
    local found
    found=$(grep -HnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($pattern)[/.]" "$@" 2>/dev/null)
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


# The writable executor's record and the interpreter's own records are the interpreter's: no
# other library includes them (its tests and benchmarks may, to set up a case). Every other file
# reads the record through the const execstate of foundation/execstate.h, which the compiler
# keeps from being written.
# foundation/execstate.cpp defines the const view on the record, so it is the one exception.
mapfile -t belowinterp < <(find foundation language plotting \( -name '*.h' -o -name '*.cpp' \) ! -path foundation/execstate.cpp)
mapfile -t lowertests < <(find tests/plotting -name '*.h' -o -name '*.cpp'; find bench -name 'plotting_*.cpp')
forbid "a library below the interpreter includes its writable records" \
    "foundation/execrecord|interpreter/state" "${belowinterp[@]}"
forbid "a lower layer's test includes the interpreter's records" "interpreter/state" \
    "${lowertests[@]}" $(find tests/foundation tests/language -name '*.h' -o -name '*.cpp')

# owned "library" record...: a line of another library's production code that assigns to one of
# the records or a part of it, steps it (++, --), or changes it through a member (assign, clear,
# resize, ...) is a fault. Writes through a reference or a parameter are left to the compiler:
# a record a lower layer must not write reaches it only as const (execstate).
owned() {
    local owner=$1
    shift
    local others=()
    for area in foundation language plotting interpreter; do
        [ "$area" = "$owner" ] || others+=("$area")
    done
    [ "$owner" = interpreter ] || others+=(programs)
    local names
    names=$(IFS='|'; echo "$*")
    local part='(\.[[:alnum:]_]+|\[[^]]*\])*'
    local change='(=[^=]|\+=|-=|\*=|/=|\+\+|--|\.(assign|clear|resize|append|push_back|emplace_back|swap|insert|erase|fill|pop_back)\()'
    local found
    found=$(grep -rHnE --include='*.h' --include='*.cpp' \
        "(^|[^.[:alnum:]_>])($names)$part[[:space:]]*$change|(\+\+|--)($names)[.[]" \
        "${others[@]}" | grep -vE '^[^:]+:[0-9]+:[[:space:]]*//' |
        grep -vE '^foundation/execstate\.cpp:|^language/plotview\.cpp:')
    if [ -n "$found" ]; then
        echo "records of $owner/ written elsewhere:"
        echo "$found"
        status=1
    fi
}

owned foundation msgstate redirect printargs programname screenout
owned language settings builtinhooks varstore partable speccache savedpars exprwork randstate \
    gausscache clockbase protocolstate results vecwork vecexprwork
owned plotting plotout plotstyle plotlayout textfont listdata grfinput coordrecord fitrecord
owned interpreter execrecord interp quotemask hostmode hostline hostpars hostnpar hostqueue \
    history looptable stmtin

[ $status -eq 0 ] && echo "include graph and record owners: ok"
exit $status
