#!/usr/bin/env bash
# Prints the variables the four libraries' headers declare at namespace scope, one a line: the name,
# the library that owns it (and alone writes it), the header that declares it, its kind and its
# type. The kind is "record" for a global record, "view" for a const view of one, "constant" for a
# const object and "writableview" for a reference or pointer through which its object can be written
# (Settings&, Settings* const, Settings*, and the handles whose const binds the handle alone: const
# std::span<Settings>, a std::reference_wrapper, a smart pointer), which the checks that read this
# list refuse. Then the classes these are made of (kind "class", type "-"), and as writable views
# the members of those classes that reach one of them through a pointer, reference or handle that is
# not const (Class::member). cmake/records.awk finds them in the headers' code (cmake/blank.awk), so
# a record is listed as soon as a header declares it. A header lies in its owner's directory, or in
# a lower one beside the file that defines its records: the executor's record in foundation/, the
# plot writer's viewport and fit in language/. Prints nothing when it finds no header or no record;
# the checks that read it fail then. Reads the tree it stands in, or the one given.
#
#     records.sh [tree]
set -u
here=$(cd "$(dirname "$0")" && pwd)
cd "${1:-$here/..}" || exit 1

mapfile -t headers < <(find foundation language plotting interpreter -name '*.h' 2>/dev/null | sort)
[ ${#headers[@]} -gt 0 ] || exit 0
code=$(mktemp -d)
trap 'rm -rf "$code"' EXIT
printf '%s\n' "${headers[@]%/*}" | sort -u | (cd "$code" && xargs mkdir -p)
awk -v dir="$code" -f "$here/blank.awk" "${headers[@]}"
cd "$code" || exit 1
awk -f "$here/types.awk" -f "$here/members.awk" -f "$here/records.awk" "${headers[@]}" | while read -r header name kind type; do
    case $header in
        foundation/execrecord.h) owner=interpreter ;;
        language/plotrecords.h) owner=plotting ;;
        *) owner=${header%%/*} ;;
    esac
    echo "$name $owner $header $kind $type"
done
