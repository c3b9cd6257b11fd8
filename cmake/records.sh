#!/usr/bin/env bash
# Prints the variables the four libraries' headers declare at namespace scope, one a line: the
# name, the library that owns it (and alone writes it), the header that declares it, its kind
# and its type. The kind is "record" for a global record, "view" for a const view of one,
# "constant" for a const object and "writableview" for a reference through which its object can
# be written, which the checks that read this list refuse. cmake/records.awk finds them in the
# headers' code (cmake/blank.awk), so a record is listed as soon as a header declares it. A header
# lies in its owner's directory, or in a lower one beside the file that defines its records: the
# executor's record in foundation/, the plot writer's viewport and fit in language/. Prints
# nothing when it finds no header or no record; the checks that read it fail then. Reads the tree
# it stands in, or the one given.
#
#     records.sh [tree]
set -u
here=$(cd "$(dirname "$0")" && pwd)
cd "${1:-$here/..}" || exit 1

owner() {
    case $1 in
        foundation/execrecord.h) echo interpreter ;;
        language/plotrecords.h) echo plotting ;;
        *) dirname "$1" ;;
    esac
}

mapfile -t headers < <(find foundation language plotting interpreter -name '*.h' 2>/dev/null | sort)
[ ${#headers[@]} -gt 0 ] || exit 0
code=$(mktemp -d)
trap 'rm -rf "$code"' EXIT
for header in "${headers[@]}"; do dirname "$header"; done | sort -u | (cd "$code" && xargs mkdir -p)
awk -v dir="$code" -f "$here/blank.awk" "${headers[@]}"
cd "$code" || exit 1
for header in "${headers[@]}"; do
    awk -f "$here/records.awk" "$header" | while read -r name kind type; do
        echo "$name $(owner "$header") $header $kind $type"
    done
done
