#!/usr/bin/env bash
# Checks the include graph of the subsystems: foundation <- language <- plotting <- interpreter,
# simulator alone. foundation/ includes nothing of language/, foundation/ and language/ nothing of
# interpreter/ or plotting/, plotting/ nothing of interpreter/; the simulator's files include
# nothing of the other four, and theirs nothing of simulator/. Then checks that every global
# record is written only by the library that owns it (see owned below). Prints every line that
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

# The language's writable records (language/records.h) are the language's: the layers above read
# them through the const varstore, settings and partable (their tests and benchmarks may include
# them, to set up a case).
mapfile -t abovelanguage < <(find plotting interpreter programs \( -name '*.h' -o -name '*.cpp' \))
forbid "a library above the language includes its writable records" "language/records" \
    "${abovelanguage[@]}"

# The context of the statements' evaluations (interp.eval) is named by the executor alone, which
# hands it down the statement road: every handler and command that evaluates takes it as a
# parameter. A line elsewhere in the interpreter or the programs that names it is a fault.
evalname='(^|[^[:alnum:]_])interp[[:space:]]*\.[[:space:]]*eval([^[:alnum:]_]|$)'
found=$(grep -rHnE --include='*.h' --include='*.cpp' "$evalname" interpreter programs |
    grep -vE '^[^:]+:[0-9]+:[[:space:]]*//' | grep -v '^interpreter/executor\.cpp:')
if [ -n "$found" ]; then
    echo "the evaluation context read outside the executor instead of passed down:"
    echo "$found"
    status=1
fi

# owned "library" record...: a line of another library's production code that writes one of the
# records or a part of it is a fault: an assignment, a step (++, --), a change through a member
# (assign, clear, resize, ...), a std::swap with it, and a reference or pointer that is not const
# bound to it (a declaration, a range-for), through which it could be written unseen. The records
# that the layers above read reach them as const views where the compiler refuses every write
# (execstate, plotcoords, fitresult, varstore, settings, partable).
owned() {
    local owner=$1
    shift
    [ $# -gt 0 ] || return 0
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
        -e "(^|[^.[:alnum:]_>])($names)$part[[:space:]]*$change|(\+\+|--)($names)[.[]" \
        -e "swap[[:space:]]*\(([^;]*,)?[[:space:]]*($names)$part[[:space:]]*[,)]" \
        -e "[&*][[:space:]]*[[:alnum:]_]+[[:space:]]*(=|\{)[[:space:]]*&?($names)$part[[:space:]]*[;}]" \
        -e "for[[:space:]]*\([^:;]*&[[:space:]]*[[:alnum:]_]*[[:space:]]*:[[:space:]]*($names)$part[[:space:]]*\)" \
        "${others[@]}" | grep -vE '^[^:]+:[0-9]+:[[:space:]]*//' |
        grep -vE '^[^:]+:[0-9]+:.*const[[:space:]][^=:{]*[&*][[:space:]]*[[:alnum:]_]*[[:space:]]*(=|\{|:)' |
        grep -vE '^foundation/execstate\.cpp:|^language/plotview\.cpp:')
    if [ -n "$found" ]; then
        echo "records of $owner/ written elsewhere:"
        echo "$found"
        status=1
    fi
}

# The records each library owns, from the headers that declare them (cmake/records.awk): a record
# added later is covered without a list to edit. A header of writable records that a higher layer
# owns lends them to that layer.
lender() {
    case $1 in
        foundation/execrecord.h) echo interpreter ;;
        language/plotrecords.h) echo plotting ;;
        *) dirname "$1" ;;
    esac
}
declare -A records
for header in $(find foundation language plotting interpreter -name '*.h' | sort); do
    records[$(lender "$header")]+=" $(awk -f cmake/records.awk "$header" | tr '\n' ' ')"
done
for library in foundation language plotting interpreter; do
    # shellcheck disable=SC2086
    owned "$library" ${records[$library]}
done

[ $status -eq 0 ] && echo "include graph and record owners: ok"
exit $status
