#!/usr/bin/env bash
# Checks the include graph of the subsystems: foundation <- language <- plotting <- interpreter,
# simulator alone. foundation/ includes nothing of language/, foundation/ and language/ nothing of
# interpreter/ or plotting/, plotting/ nothing of interpreter/; the simulator's files include
# nothing of the other four, and theirs nothing of simulator/. Then checks that no library but the
# owner of a global record can name it or include the header that makes it writable (see below).
# Prints every line that breaks a rule; exits 1 when there is one, or when it finds nothing to
# check. Checks the tree it stands in, or the one given.
#
#     checklayers.sh [tree]
set -u
here=$(cd "$(dirname "$0")" && pwd)
cd "${1:-$here/..}" || exit 1

status=0

# nothing count what: a check given nothing to check fails rather than pass.
nothing() {
    if [ "$1" -eq 0 ]; then
        echo "nothing to check: $2"
        status=1
    fi
}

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
mapfile -t others < <(sources foundation language interpreter plotting; find programs -name '*.cpp' ! -name vapron.cpp 2>/dev/null)
mapfile -t simulator < <(sources simulator; find programs -name vapron.cpp 2>/dev/null)
nothing ${#foundation[@]} "no file of foundation/"
nothing ${#language[@]} "no file of language/"
nothing ${#plotting[@]} "no file of plotting/"
nothing ${#others[@]} "no file of the four libraries"
nothing ${#simulator[@]} "no file of simulator/"

forbid "foundation/ includes a higher layer" "language|interpreter|plotting|simulator" "${foundation[@]}"
forbid "language/ includes a higher layer" "interpreter|plotting|simulator" "${language[@]}"
forbid "plotting/ includes the executor" "interpreter|simulator" "${plotting[@]}"
forbid "the simulator includes another subsystem" "foundation|language|interpreter|plotting" "${simulator[@]}"
forbid "another subsystem includes the simulator" "simulator" "${others[@]}"

# The records. A record is a variable at namespace scope that can be written; cmake/records.sh
# finds the ones the headers declare, so that a record added later is covered without a list to
# edit. A header that declares records, or includes such a header of its own library, is
# writable: its records belong to the header's library, or to the library above that the header
# is lent to (the writable executor's record and the plot writer's viewport and fit are declared
# lower, beside the files that define them). No other library includes a writable header or names
# one of its records: the layers above read the records through their const views (msgstate,
# screenout, varstore, settings, partable, results, execstate, plotcoords, fitresult), where the
# compiler refuses a write, or change them only through the owner's routines. cmake/routes.awk
# refuses in every library the routes around a const view or a name that the compiler lets
# through and a plain text rule catches: the casts that take const away (const_cast, a pointer
# made by reinterpret_cast or bit_cast; the build refuses the old-style cast), a union, an asm
# label, a pasted name, an include the rules here cannot read; and, in the interpreter and the
# programs, the evaluation context of the statements named outside the executor, which hands it
# down the statement road as a parameter, or an alias of interp through which it would be reached.
# The tests and benchmarks may include the writable headers, to set up a case, but put a record
# back to its start only through the owner's reset routine.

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
# The project headers a file includes, each after its line number, in quotes or in brackets.
includes() {
    sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]([^">]+)[">].*/\1/; T; =; p' "$1" |
        paste -d ' ' - -
}

mapfile -t libheaders < <(find foundation language plotting interpreter -name '*.h' 2>/dev/null | sort)
declare -A writable=() names=()
while read -r name owner header _; do
    writable[$header]=$owner
    names[$name]=$owner
done < <(bash "$here/records.sh" .)
mapfile -t production < <(find foundation language plotting interpreter programs \
    \( -name '*.h' -o -name '*.cpp' \) ! -name vapron.cpp 2>/dev/null | sort)
mapfile -t harness < <(find tests bench \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort)
nothing ${#names[@]} "no record in the libraries' headers (cmake/records.sh)"
nothing ${#production[@]} "no file of the libraries and programs"
nothing ${#harness[@]} "no test or benchmark"
declare -A headerincludes=()
while IFS=: read -r header included; do
    headerincludes[$header]+=" $included"
done < <([ ${#libheaders[@]} -eq 0 ] ||
    sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]([^">]+)[">].*/\1/; T; F; p' \
        "${libheaders[@]}" | paste -d : - -)
changed=1
while [ $changed -eq 1 ]; do
    changed=0
    for header in "${libheaders[@]}"; do
        [ -z "${writable[$header]:-}" ] || continue
        for included in ${headerincludes[$header]:-}; do
            if [ "${writable[$included]:-}" = "${header%%/*}" ]; then
                writable[$header]=${writable[$included]}
                changed=1
                break
            fi
        done
    done
done

for file in "${production[@]}"; do
    library=${file%%/*}
    text=$(code "$file")
    while read -r line included; do
        owner=${writable[$included]:-}
        if [ -n "$owner" ] && [ "$owner" != "$library" ] && [ "$(definer "$file")" != "$included" ]
        then
            echo "$file includes the writable records of $owner/:"
            echo "$file:$line: $(sed -n "${line}p" "$file")"
            status=1
        fi
    done < <(includes "$file")
    library=${writable[$file]:-$library}  # a lent header declares its records
    lent=$(definer "$file")
    lentowner=${lent:+${writable[$lent]}}
    others=()
    for name in "${!names[@]}"; do
        [ "${names[$name]}" = "$library" ] || [ "${names[$name]}" = "$lentowner" ] || others+=("$name")
    done
    [ ${#others[@]} -gt 0 ] || continue
    found=$(grep -nwE "$(IFS='|'; echo "${others[*]}")" <<<"$text")
    if [ -n "$found" ]; then
        echo "$file names a record of another library:"
        echo "$found" | sed "s|^|$file:|"
        status=1
    fi
done
found=$([ ${#production[@]} -eq 0 ] || awk -f "$here/routes.awk" "${production[@]}")
if [ -n "$found" ]; then
    echo "$found"
    status=1
fi

# A test or a benchmark puts a record back to its start only through the owner's reset routine.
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
