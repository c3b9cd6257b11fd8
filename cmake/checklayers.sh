#!/usr/bin/env bash
# Checks the include graph of the subsystems: foundation <- language <- plotting <- interpreter,
# simulator alone. foundation/ includes nothing of language/, foundation/ and language/ nothing of
# interpreter/ or plotting/, plotting/ nothing of interpreter/; the simulator's files include
# nothing of the other four, and theirs nothing of simulator/. Then checks that no library but the
# owner of a global record can name it or include the header that makes it writable (see below).
# Every rule reads a file's code as the compiler sees it (cmake/blank.awk). Prints every line that
# breaks a rule; exits 1 when there is one, or when it finds nothing to check. Checks the tree it
# stands in, or the one given.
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
    found=$(cd "$blank" && grep -HnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($pattern)[/.]" "$@" 2>/dev/null)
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

# The code of every file as the compiler reads it (cmake/blank.awk), under $blank: lines joined
# where a backslash continues them, comments and the text of literals blanked, digraphs and
# spelled-out operators written as their usual tokens. Every rule below reads this code.
blank=$(mktemp -d)
trap 'rm -rf "$blank"' EXIT
mapfile -t every < <({ find tests bench \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null
    printf '%s\n' "${others[@]}" "${simulator[@]}"; } | sort -u)
if [ ${#every[@]} -gt 0 ]; then
    for file in "${every[@]}"; do dirname "$file"; done | sort -u | (cd "$blank" && xargs mkdir -p)
    awk -v dir="$blank" -f "$here/blank.awk" "${every[@]}"
fi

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
# compiler refuses a write, or change them only through the owner's routines. A view is const
# where it binds the view, and each name is declared by one header. cmake/routes.awk refuses in
# every library the routes around a const view or a name that the compiler lets through and a
# text rule catches: the casts that take const away (const_cast, a pointer made by
# reinterpret_cast or bit_cast; the build refuses the old-style cast, and g++ a functional cast
# that takes const away), a pointer or reference type named by an alias or a decltype (for a
# functional cast), construction in place, va_arg, reserved names, a union, a symbol named in a
# string or given another name, a variable declared other than at the start of a header's line,
# a mutable member, a pasted name, an include the rules here cannot read; and, in the interpreter
# and the programs, the evaluation context of the statements named outside the executor, which
# hands it down the statement road as a parameter, or an alias of interp through which it would
# be reached. The tests and benchmarks may include the writable headers, to set up a case, but put
# a record back to its start only through the owner's reset routine.

# The files that define the lent records, each of its own one: the header it defines, in lent.
definer() {
    case $1 in
        foundation/execstate.cpp) lent=foundation/execrecord.h ;;
        language/plotview.cpp) lent=language/plotrecords.h ;;
        *) lent= ;;
    esac
}

mapfile -t libheaders < <(find foundation language plotting interpreter -name '*.h' 2>/dev/null | sort)
mapfile -t production < <(find foundation language plotting interpreter programs \
    \( -name '*.h' -o -name '*.cpp' \) ! -name vapron.cpp 2>/dev/null | sort)
mapfile -t harness < <(find tests bench \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort)

# A view is a const reference; a name is declared by one header.
declare -A writable=() names=() declared=()
while read -r name owner header kind _; do
    if [ -n "${declared[$name]:-}" ]; then
        echo "$name is declared by two headers, ${declared[$name]} and $header"
        status=1
    fi
    declared[$name]=$header
    case $kind in
        record)
            writable[$header]=$owner
            names[$name]=$owner
            ;;
        writableview)
            echo "$name in $header: a view that is not const, through which its record is written:"
            grep -nwE "^extern.*$name" "$header" | sed "s|^|$header:|"
            status=1
            ;;
    esac
done < <(bash "$here/records.sh" .)
nothing ${#names[@]} "no record in the libraries' headers (cmake/records.sh)"
nothing ${#production[@]} "no file of the libraries and programs"
nothing ${#harness[@]} "no test or benchmark"
declare -A headerincludes=()
while IFS=: read -r header included; do
    headerincludes[$header]+=" $included"
done < <([ ${#libheaders[@]} -eq 0 ] ||
    (cd "$blank" && sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]([^">]+)[">].*/\1/; T; F; p' \
        "${libheaders[@]}") | paste -d : - -)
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

# Every file of the libraries and programs at once: the includes of a writable header of another
# library (but the one a file defines), and the names of another library's records.
found=$([ ${#production[@]} -eq 0 ] || {
    for header in "${!writable[@]}"; do echo "header $header ${writable[$header]}"; done
    for name in "${!names[@]}"; do echo "name $name ${names[$name]}"; done
    for file in "${production[@]}"; do
        definer "$file"
        # A lent header declares its records: they are its owner's, not its directory's.
        echo "file $file ${file%%/*} ${writable[$file]:-${file%%/*}} ${lent:--} ${lent:+${writable[$lent]}}"
    done
} | (cd "$blank" && awk '
    FILENAME == "-" {
        if ($1 == "header") writable[$2] = $3
        else if ($1 == "name") owner[$2] = $3
        else { library[$2] = $3; names[$2] = $4; lent[$2] = $5; lentowner[$2] = $6 }
        next
    }
    FNR == 1 { flushfile(); file = FILENAME }
    {
        line = $0
        if (match(line, /^[ \t]*#[ \t]*include[ \t]*["<][^">]+[">]/)) {
            included = substr(line, RSTART, RLENGTH)
            sub(/^[^"<]*["<]/, "", included)
            sub(/[">]$/, "", included)
            o = writable[included]
            if (o != "" && o != library[file] && lent[file] != included)
                includes = includes file ":" FNR ": " line "\n" (o "/")
            sub(/["<][^">]+[">]/, "\"\"", line)
        }
        words = line
        gsub(/[^[:alnum:]_]+/, " ", words)
        k = split(words, w, " ")
        for (i = 1; i <= k; i++) {
            o = owner[w[i]]
            if (o != "" && o != names[file] && o != lentowner[file]) {
                named = named file ":" FNR ":" $0 "\n"
                break
            }
        }
    }
    function flushfile(    n, parts, j) {
        if (includes != "") {
            n = split(includes, parts, "\n")
            for (j = 1; j < n; j += 2) {
                print file " includes the writable records of " parts[j + 1] ":"
                print parts[j]
            }
        }
        if (named != "") printf "%s names a record of another library:\n%s", file, named
        includes = named = ""
    }
    END { flushfile() }' - "${production[@]}"))
if [ -n "$found" ]; then
    echo "$found"
    status=1
fi
found=$([ ${#production[@]} -eq 0 ] || cd "$blank" && awk -f "$here/routes.awk" "${production[@]}")
if [ -n "$found" ]; then
    echo "$found"
    status=1
fi

# A test or a benchmark puts a record back to its start only through the owner's reset routine.
found=$([ ${#harness[@]} -eq 0 ] || [ ${#names[@]} -eq 0 ] || cd "$blank" &&
    grep -HnwE "($(IFS='|'; echo "${!names[*]}"))[[:space:]]*=[[:space:]]*[[:alnum:]_:]*[[:space:]]*\{[[:space:]]*\}" \
        "${harness[@]}")
if [ -n "$found" ]; then
    echo "a test resets a record by hand:"
    echo "$found"
    status=1
fi

[ $status -eq 0 ] && echo "include graph and record owners: ok"
exit $status
