#!/usr/bin/env bash
# Prints the global records of the four libraries, one a line: the name, the library that owns it
# (and alone writes it), the header that declares it writable, and the type. cmake/records.awk
# finds them in the headers, so a record is listed as soon as a header declares it. A header lies
# in its owner's directory, or in a lower one beside the file that defines its records: the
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

find foundation language plotting interpreter -name '*.h' 2>/dev/null | sort |
    while read -r header; do
        awk -f "$here/records.awk" "$header" | while read -r name type; do
            echo "$name $(owner "$header") $header $type"
        done
    done
