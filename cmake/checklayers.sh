#!/usr/bin/env bash
# Checks the include graph of the subsystems: foundation <- language <- plotting <- interpreter,
# simulator alone. foundation/ includes nothing of language/, foundation/ and language/ nothing of
# interpreter/ or plotting/, plotting/ nothing of interpreter/; the simulator's files include
# nothing of the other four, and theirs nothing of simulator/. Then checks that no library but the
# owner of a global record can name it or include the header that makes it writable (see below).
# Prints every line that breaks a rule; exits 1 when there is one.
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

# The records. A record is a variable at namespace scope that can be written; cmake/records.awk
# finds the ones a header declares, so that a record added later is covered without a list to
# edit. A header that declares records, or includes such a header of its own library, is
# writable: its records belong to the header's library, or to the library above that the header
# is lent to (the writable executor's record and the plot writer's viewport and fit are declared
# lower, beside the files that define them). No other library includes a writable header or names
# one of its records: the layers above read the records through their const views (msgstate,
# screenout, varstore, settings, partable, results, execstate, plotcoords, fitresult), where the
# compiler refuses every write, or change them only through the owner's routines. No library casts
# a const away (const_cast, or a pointer made by reinterpret_cast or bit_cast; the build refuses
# the old-style cast). The tests and benchmarks may include the writable headers, to set up a
# case, but put a record back to its start only through the owner's reset routine.
lender() {
    case $1 in
        foundation/execrecord.h) echo interpreter ;;
        language/plotrecords.h) echo plotting ;;
        *) dirname "$1" ;;
    esac
}
# The files that define the lent records, each of its own one.
definer() {
    case $1 in
        foundation/execstate.cpp) echo foundation/execrecord.h ;;
        language/plotview.cpp) echo language/plotrecords.h ;;
    esac
}
# The text of a file without its comments, string and character literals, one line per line.
code() {
    sed -E -e "s/'([^'\\\\]|\\\\.)'/''/g" -e 's/"([^"\\]|\\.)*"/""/g' -e 's://.*$::' "$1"
}
# The project headers a file includes.
includes() {
    sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/p' "$1"
}

mapfile -t libheaders < <(find foundation language plotting interpreter -name '*.h' | sort)
declare -A writable names
for header in "${libheaders[@]}"; do
    found=$(awk -f cmake/records.awk "$header" | tr '\n' ' ')
    [ -n "${found// /}" ] || continue
    writable[$header]=$(lender "$header")
    for name in $found; do names[$name]=${writable[$header]}; done
done
changed=1
while [ $changed -eq 1 ]; do
    changed=0
    for header in "${libheaders[@]}"; do
        [ -z "${writable[$header]:-}" ] || continue
        for included in $(includes "$header"); do
            if [ "${writable[$included]:-}" = "${header%%/*}" ]; then
                writable[$header]=${writable[$included]}
                changed=1
                break
            fi
        done
    done
done

mapfile -t production < <(find foundation language plotting interpreter programs \
    \( -name '*.h' -o -name '*.cpp' \) ! -name vapron.cpp | sort)
for file in "${production[@]}"; do
    library=${file%%/*}
    text=$(code "$file")
    for included in $(includes "$file"); do
        owner=${writable[$included]:-}
        if [ -n "$owner" ] && [ "$owner" != "$library" ] && [ "$(definer "$file")" != "$included" ]
        then
            echo "$file includes the writable records of $owner/ ($included)"
            status=1
        fi
    done
    library=${writable[$file]:-$library}  # a lent header declares its records
    lent=$(definer "$file")
    lentowner=${lent:+${writable[$lent]}}
    others=()
    for name in "${!names[@]}"; do
        [ "${names[$name]}" = "$library" ] || [ "${names[$name]}" = "$lentowner" ] || others+=("$name")
    done
    found=$(grep -nwE "$(IFS='|'; echo "${others[*]}")" <<<"$text")
    if [ -n "$found" ]; then
        echo "$file names a record of another library:"
        echo "$found"
        status=1
    fi
    # Casts that take the const of a view away, or make a pointer of anything: the compiler lets
    # them through.
    found=$(grep -nE '\b(const_cast|reinterpret_cast)\b|\bbit_cast[[:space:]]*<[^>]*\*' <<<"$text")
    if [ -n "$found" ]; then
        echo "$file casts const away or makes a pointer:"
        echo "$found"
        status=1
    fi
done

# A test or a benchmark puts a record back to its start only through the owner's reset routine.
mapfile -t harness < <(find tests bench \( -name '*.h' -o -name '*.cpp' \) | sort)
found=$(for file in "${harness[@]}"; do
    code "$file" | grep -nwE "($(IFS='|'; echo "${!names[*]}"))[[:space:]]*=[[:space:]]*[[:alnum:]_:]*[[:space:]]*\{[[:space:]]*\}" |
        sed "s|^|$file:|"
done)
if [ -n "$found" ]; then
    echo "a test resets a record by hand:"
    echo "$found"
    status=1
fi

[ $status -eq 0 ] && echo "include graph and record owners: ok"
exit $status
