#!/usr/bin/env bash
# Checks the reference in docs/ against the code's own tables: every subcommand of the plot
# command (plotting/plotcmd.cpp) has a heading of its own in docs/plotfiles.md, every parameter of
# the set subcommand (plotting/listcmds.cpp) a row of the plot-parameter table there, every other
# parameter of a subcommand's specification is named there, and every key of vapron's parameter
# file (simulator/reader.cpp) and every quantity of its REPORT (simulator/reporter.cpp) has a row
# of its table in docs/vapron.md. Prints what is missing; exits 1 when anything is.
set -u
cd "$(dirname "$0")/.."

plot=docs/plotfiles.md
sim=docs/vapron.md
status=0
checked=0

missing() {
    echo "missing in $1: $2"
    status=1
}

# The string literals of a statement of a file: from the line that matches a pattern to the
# line that ends the statement (with "};" for a table, with ";" for anything else).
literals() {
    awk -v start="$2" -v end="${3:-;}" '$0 ~ start { on = 1 } on { print } on && index($0, end) { exit }' "$1" |
        grep -o '"[^"]*"' | tr -d '"'
}

# The parameter names of parameter specifications: "name=...", "*name=...", or an option word.
specnames() {
    tr ' ' '\n' | sed -e 's/^\*//' -e 's/=.*//' | grep -E '^[A-Za-z][A-Za-z0-9]*$' | sort -u
}

# The rows of the table of subcommands in plotting/plotcmd.cpp, one a line.
subcmdrows() {
    awk '/subcmds = \{\{/ { on = 1; next } on && /^\}\};/ { exit } on' plotting/plotcmd.cpp
}

# The specifications the subcommands parse: the string literals of every parsepars call, of the
# specification constants and of the table's rows after the name (a parse before the list
# evaluation), the output specification put together in outputcmd included.
specs() {
    for f in plotting/plotcmd.cpp plotting/listcmds.cpp; do
        awk '/parsepars\(|spec[0-9]* =|spec \+?=/ { on = 1 } on { print } on && /;/ { on = 0 }' "$f" |
            grep -o '"[^"]*"' | tr -d '"'
    done
    subcmdrows | sed -E 's/^[[:space:]]*\{"[^"]*"//' | grep -o '"[^"]*"' | tr -d '"'
}

subcommands=$(subcmdrows | grep -oE '^[[:space:]]*\{"[a-z]+"' | grep -oE '[a-z]+')
[ -n "$subcommands" ] || { echo "no subcommands found in plotting/plotcmd.cpp"; exit 1; }
for name in $subcommands; do
    checked=$((checked + 1))
    grep -qE "^#+ .*\`$name\`" "$plot" || missing "$plot" "a heading for the subcommand \`$name\`"
done

setparams=$(for k in 1 2 3; do literals plotting/listcmds.cpp "setspec$k ="; done | specnames)
[ -n "$setparams" ] || { echo "no plot parameters found in plotting/listcmds.cpp"; exit 1; }
for name in $setparams; do
    checked=$((checked + 1))
    grep -qE "^\| \`$name\` " "$plot" || missing "$plot" "a table row for the plot parameter \`$name\`"
done

for name in $(specs | specnames); do
    echo "$setparams" | grep -qx "$name" && continue
    checked=$((checked + 1))
    grep -q "\`$name\`" "$plot" || missing "$plot" "the subcommand parameter \`$name\`"
done

keys=$(grep -oE '^\s*\{"[A-Z0-9]+", \[' simulator/reader.cpp | grep -oE '[A-Z0-9]+')
[ -n "$keys" ] || { echo "no parameter keys found in simulator/reader.cpp"; exit 1; }
for name in $keys; do
    checked=$((checked + 1))
    grep -qE "^\| \`$name\` " "$sim" || missing "$sim" "a table row for the parameter \`$name\`"
done

quantities=$(grep -oE '^\s*\{"[^"]+", "[^"]*", Cell::' simulator/reporter.cpp | cut -d'"' -f2)
[ -n "$quantities" ] || { echo "no REPORT quantities found in simulator/reporter.cpp"; exit 1; }
for name in $quantities; do
    checked=$((checked + 1))
    grep -qF "| \`$name\` " "$sim" || missing "$sim" "a table row for the REPORT quantity \`$name\`"
done

[ $status -eq 0 ] && echo "docs name all $checked subcommands, parameters, keys and quantities"
exit $status
