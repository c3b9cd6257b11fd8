#!/usr/bin/env bash
# Checks the include graph of the subsystems: foundation <- language <- plotting <- interpreter,
# simulator alone. foundation/ includes nothing of language/, foundation/ and language/ nothing of
# interpreter/ or plotting/, plotting/ nothing of interpreter/; the simulator's files include
# nothing of the other four, and theirs nothing of simulator/. Then checks that no library but the
# owner of a global record can name it or include the header that makes it writable (see below).
# No link in the folders of library code leads to a folder, or to a file outside its folder.
# Every rule reads a file's code as the compiler sees it (cmake/blank.awk). With --include, also
# checks the include path the build gives library code (folders joined by ":"): each folder on it
# holds the libraries' folders and nothing else, so that library code includes only what the
# rules here read. Prints every fault, each under a heading that begins with the rule's name and
# a line with the ordinary form to write instead; exits 1 when there is one, or when it finds
# nothing to check. Checks the tree it stands in, or the one given.
#
#     checklayers.sh [--include dir:dir...] [tree]
set -u
here=$(cd "$(dirname "$0")" && pwd)
includepath=
if [ "${1:-}" = --include ]; then
    includepath=${2:?usage: checklayers.sh [--include dir:dir...] [tree]}
    shift 2
fi
cd "${1:-$here/..}" || exit 1

status=0

# nothing count what: a check given nothing to check fails rather than pass.
nothing() {
    if [ "$1" -eq 0 ]; then
        echo "nothing to check: $2"
        status=1
    fi
}

# forbid "what" "instead" pattern file...: every include of a directory the pattern names is a
# fault.
forbid() {
    local what=$1 instead=$2 pattern=$3
    shift 3
    [ $# -gt 0 ] || return 0
    local found
    found=$(cd "$blank" && grep -HnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($pattern)[/.]" "$@" 2>/dev/null)
    if [ -n "$found" ]; then
        echo "layers: $what"
        echo "  instead: $instead"
        echo "$found"
        status=1
    fi
}

# Every source file of the libraries, the programs, the tests and the benchmarks, and the files of
# each area: its library, its tests and its benchmarks; of programs/, vapron's main is the
# simulator's, the others belong with the four libraries.
mapfile -t every < <(find foundation language plotting interpreter simulator programs tests bench \
    \( -name '*.h' -o -name '*.cpp' \) -xtype f 2>/dev/null | sort)
foundation=() language=() plotting=() others=() simulator=()
production=() libheaders=() harness=()
for file in "${every[@]}"; do
    case $file in
        tests/*/*) area=${file#tests/} area=${area%%/*} ;;
        bench/*.cpp) area=${file#bench/} area=${area%%_*} ;;
        programs/vapron.cpp) area=simulator ;;
        programs/*.cpp) area=programs ;;
        *) area=${file%%/*} ;;
    esac
    case $area in
        foundation) foundation+=("$file") others+=("$file") ;;
        language) language+=("$file") others+=("$file") ;;
        plotting) plotting+=("$file") others+=("$file") ;;
        interpreter | programs) others+=("$file") ;;
        simulator) simulator+=("$file") ;;
    esac
    case $file in
        tests/* | bench/*) harness+=("$file") ;;
        simulator/* | programs/vapron.cpp) ;;
        *) production+=("$file") ;;
    esac
    case $file in
        foundation/*.h | language/*.h | plotting/*.h | interpreter/*.h) libheaders+=("$file") ;;
    esac
done
nothing ${#foundation[@]} "no file of foundation/"
nothing ${#language[@]} "no file of language/"
nothing ${#plotting[@]} "no file of plotting/"
nothing ${#others[@]} "no file of the four libraries"
nothing ${#simulator[@]} "no file of simulator/"

# The include path of library code: each folder on it holds the libraries' folders (a link to
# each, as the build makes it) and nothing else. The project's root there would let library code
# include from tests/, bench/ or a folder added later, which no rule here reads.
if [ -n "$includepath" ]; then
    declare -A outside=()
    IFS=: read -ra dirs <<<"$includepath"
    for dir in "${dirs[@]}"; do
        [ -n "$dir" ] || continue
        if [ ! -d "$dir" ]; then
            echo "includepath: $dir, on the include path of library code, is no folder"
            echo "  instead: build the project (cmake/subsystem.cmake makes the folder) and check again"
            status=1
            continue
        fi
        for entry in "$dir"/* "$dir"/.[!.]*; do
            [ -e "$entry" ] || [ -L "$entry" ] || continue
            name=${entry##*/}
            case $name in
                foundation | language | plotting | interpreter | simulator)
                    [ "$(realpath "$entry")" = "$(realpath "$name")" ] && continue ;;
            esac
            outside[$dir]+=" $name"
        done
    done
    for dir in "${!outside[@]}"; do
        echo "includepath: $dir, on the include path of library code, holds what the rules here do not read:${outside[$dir]}"
        echo "  instead: a folder that holds a link to each library's folder and nothing else (cmake/subsystem.cmake)"
        status=1
    done
    nothing ${#dirs[@]} "no folder on the include path given"
fi

# The links in the folders of library code, which the rules read by the path library code
# includes a file by. A link to a folder gives the files under it a second path, which the rules
# that know a header by its path (a higher layer, a writable header) do not know, or leads to
# files that no rule reads at all (language/ext -> ../extras); a link to a file outside the folder
# it stands in makes what is kept, and changed, elsewhere a file of this folder's library.
links=
while read -r link; do
    top=${link%%/*}
    if [ -d "$link" ]; then
        links+="$link: a link to the folder $(readlink -- "$link")"$'\n'
    elif [[ $(realpath -m -- "$link") != "$(realpath -m -- "$top")"/* ]]; then
        links+="$link: a link to $(readlink -- "$link"), outside $top/"$'\n'
    fi
done < <(find foundation language plotting interpreter simulator programs -type l 2>/dev/null |
    sort)
if [ -n "$links" ]; then
    echo "links: links in the folders of library code to a folder, or to a file outside the folder they stand in, through which library code includes what the rules here read under another path or not at all"
    echo "  instead: the file itself in its library's folder, included by its path there; what two libraries share goes into the lower one"
    printf '%s' "$links"
    status=1
fi

# The code of every file as the compiler reads it (cmake/blank.awk), under $blank: lines joined
# where a backslash continues them, comments and the text of literals blanked, digraphs and
# spelled-out operators written as their usual tokens. Every rule below reads this code.
blank=$(mktemp -d)
trap 'rm -rf "$blank"' EXIT
if [ ${#every[@]} -gt 0 ]; then
    printf '%s\n' "${every[@]%/*}" | sort -u | (cd "$blank" && xargs mkdir -p)
    awk -v dir="$blank" -f "$here/blank.awk" "${every[@]}"
fi

lower="move what both need into the lower layer, or pass it down as a parameter"
apart="the simulator shares no code with the others: keep its own copy in simulator/"
forbid "foundation/ includes a higher layer" "$lower" "language|interpreter|plotting|simulator" "${foundation[@]}"
forbid "language/ includes a higher layer" "$lower" "interpreter|plotting|simulator" "${language[@]}"
forbid "plotting/ includes the executor" "$lower" "interpreter|simulator" "${plotting[@]}"
forbid "the simulator includes another subsystem" "$apart" "foundation|language|interpreter|plotting" "${simulator[@]}"
forbid "another subsystem includes the simulator" "$apart" "simulator" "${others[@]}"

# The records. A record is a variable at namespace scope that can be written; cmake/records.sh
# finds the ones the headers declare, so that a record added later is covered without a list to
# edit. A header that declares records, or includes such a header of its own library, is
# writable: its records belong to the header's library, or to the library above that the header
# is lent to (the writable executor's record and the plot writer's viewport and fit are declared
# lower, beside the files that define them). No other library includes a writable header or names
# one of its records: the layers above read the records through their const views (msgstate,
# screenout, varstore, settings, partable, results, execstate, plotcoords, fitresult), where the
# compiler refuses a write, or change them only through the owner's routines. A view is const
# where it binds the view (a pointer, const T* const, as much as a reference), no member of the
# classes the variables are made of reaches one of them through a pointer or reference that is
# not const, and each name is declared by one header. cmake/routes.awk refuses in the four
# libraries and the programs but vapron's main (the simulator's code is held to the include graph
# and the links alone) the routes around a const view or a name that the compiler lets through and
# a text rule catches: the casts that take const away (const_cast, a pointer made by
# reinterpret_cast or bit_cast; the build refuses the old-style cast, and g++ a functional cast
# that takes const away), a pointer or reference type to what is not const named by an alias or a
# decltype (for a functional cast), the standard library's construction in place, va_arg, the
# compiler's internals, a union, a symbol named in a string or given another name, a pragma that
# switches off the warnings that refuse a cast, an extern declaration other than at the start of a
# header's line (any other variable that cmake/records.sh does not read, an indented inline one,
# cmake/checkrecords.sh refuses as an object of the libraries that the list lacks), a mutable
# member of a class the variables are made of, a pasted name, an include the rules here cannot
# read; and, in the interpreter and the programs, the evaluation context of the statements reached
# as a member outside the executor, which hands it down the statement road as a parameter, or an
# alias of interp through which it would be reached. Ordinary code that comes near these stays
# taken: an alias to const, an alias in a class to what no variable is made of (iterator traits), a
# local named eval, [[gnu::always_inline]], #pragma GCC diagnostic, __cplusplus, a construct or
# destroy of the file's own class or a data member of that name, a mutable cache in a class no
# variable is made of, a bit_cast to uint64_t unqualified (cmake/layercases.sh holds the line each
# rule draws). The tests and benchmarks may include the writable headers, to set up a case, but put
# a record back to its start only through the owner's reset routine.

# The files that define the lent records, each of its own one: the header it defines, in lent.
definer() {
    case $1 in
        foundation/execstate.cpp) lent=foundation/execrecord.h ;;
        language/plotview.cpp) lent=language/plotrecords.h ;;
        *) lent= ;;
    esac
}


# A reference or pointer through which a record is written, a variable or a member of a class
# (Class::member), refused with the lines that declare it.
writableview() {
    local name=$1 header=$2
    if [[ $name == *::* ]]; then
        echo "writableview: $name in $header, a member that reaches a record's class through a pointer or reference that is not const (std::span<T>, std::reference_wrapper<T> and the smart pointers among them), through which a const view or a constant of ${name%%::*} writes a record"
        echo "  instead: a pointer or reference to const (const T*, std::span<const T>), and the record changed through its owner's routines"
        awk -v class="${name%%::*}" -v member="${name##*::}" '
            $0 ~ "^(struct|class) " class "([ {:]|$)" { inside = 1 }
            inside && $0 ~ "(^|[^[:alnum:]_])" member "([^[:alnum:]_]|$)" { print FILENAME ":" FNR ": " $0 }
            inside && /^}/ { inside = 0 }' "$header"
        return
    fi
    echo "writableview: $name in $header, a view that is not const (a reference, or a pointer to what is not const, std::span<T>, std::reference_wrapper<T> and the smart pointers among them), through which its record is written"
    echo "  instead: extern const T& $name; in the header, const T& $name = record; where it is defined (a pointer: const T* const; a span: const std::span<const T>)"
    grep -nwE "^(extern|inline).*$name" "$header" | sed "s|^|$header:|"
}

# A view is a const reference or a pointer to const; a name is declared by one header. The
# classes the variables are made of go to cmake/routes.awk.
declare -A writable=() names=() declared=()
classes=
while read -r name owner header kind _; do
    if [ "$kind" = class ]; then
        classes+=" $name"
        continue
    fi
    if [ -n "${declared[$name]:-}" ]; then
        echo "declared: $name is declared by two headers, ${declared[$name]} and $header"
        echo "  instead: declare each variable in one header, its owner's"
        status=1
    fi
    declared[$name]=$header
    case $kind in
        record)
            writable[$header]=$owner
            names[$name]=$owner
            ;;
        writableview)
            writableview "$name" "$header"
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
    {
        line = $0
        if (match(line, /^[ \t]*#[ \t]*include[ \t]*["<][^">]+[">]/)) {
            included = substr(line, RSTART, RLENGTH)
            sub(/^[^"<]*["<]/, "", included)
            sub(/[">]$/, "", included)
            o = writable[included]
            if (o != "" && o != library[FILENAME] && lent[FILENAME] != included)
                includes = includes FILENAME ":" FNR ": " $0 "   <- the records of " o "/\n"
            sub(/["<][^">]+[">]/, "\"\"", line)
        }
        words = line
        gsub(/[^[:alnum:]_]+/, " ", words)
        k = split(words, w, " ")
        for (i = 1; i <= k; i++) {
            o = owner[w[i]]
            if (o != "" && o != names[FILENAME] && o != lentowner[FILENAME]) {
                named = named FILENAME ":" FNR ": " $0 "   <- " w[i] ", a record of " o "/\n"
                break
            }
        }
    }
    END {
        if (includes != "") {
            print "writable: headers that make the records of another library writable, included outside it"
            print "  instead: the header of the record\047s const view (foundation/messages.h for msgstate); change the record through its owner\047s routines"
            printf "%s", includes
        }
        if (named != "") {
            print "names: the names of the records of another library, which only their owner\047s files use (a local, a parameter or a member of the same name is taken for the record: a text rule cannot tell them apart)"
            print "  instead: read the record through its const view and change it through its owner\047s routines; rename a local, parameter or member that bears the name of a record (history, redirect)"
            printf "%s", named
        }
    }' - "${production[@]}"))
if [ -n "$found" ]; then
    echo "$found"
    status=1
fi
found=$([ ${#production[@]} -eq 0 ] || cd "$blank" &&
    awk -v classes="$classes" -f "$here/types.awk" -f "$here/routes.awk" \
        pass=1 "${production[@]}" pass=2 "${production[@]}")
if [ -n "$found" ]; then
    echo "$found"
    status=1
fi

# A test or a benchmark puts a record back to its start only through the owner's reset routine.
found=$([ ${#harness[@]} -eq 0 ] || [ ${#names[@]} -eq 0 ] || cd "$blank" &&
    grep -HnwE "($(IFS='|'; echo "${!names[*]}"))[[:space:]]*=[[:space:]]*[[:alnum:]_:]*[[:space:]]*\{[[:space:]]*\}" \
        "${harness[@]}")
if [ -n "$found" ]; then
    echo "reset: a test or benchmark that puts a record back to its start by hand"
    echo "  instead: the owner's reset routine (resetfoundation(), resetlanguage(), ...)"
    echo "$found"
    status=1
fi

[ $status -eq 0 ] && echo "include graph and record owners: ok"
exit $status
