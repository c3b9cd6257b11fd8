#!/usr/bin/env bash
# Statement scripts through the test host: every <name>.vs runs as standard input of vyrdelsh in a
# fresh directory holding the files of files/. Its standard output, its exit status and every file
# it wrote are compared with <name>.expected. With UPDATE=1 the expected files are written instead.
# A file <name>.args holds words for the run: NAME=value puts a variable into the environment,
# any other word is an argument of vyrdelsh (a help directory). Every PostScript file a script
# leaves passes the Ghostscript and ink checks.
set -u
bin=$(cd "$1" && pwd)
here=$(pwd)
. "$here/../gscheck.sh"
. "$here/../inkcheck.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
for script in "$here"/*.vs; do
    name=$(basename "$script" .vs)
    dir="$work/$name"
    mkdir -p "$dir"
    cp -r "$here"/files/. "$dir"/
    envs=()
    args=()
    if [ -f "$here/$name.args" ]; then
        for w in $(cat "$here/$name.args"); do
            if [[ $w =~ ^[A-Za-z_][A-Za-z0-9_]*= ]]; then envs+=("$w"); else args+=("$w"); fi
        done
    fi
    (cd "$dir" && env "${envs[@]}" "$bin/vyrdelsh" "${args[@]}" < "$script" > "$work/$name.out" 2>&1; echo "[exit $?]" >> "$work/$name.out")
    for ps in $(cd "$dir" && find . -name '*.ps' | sort); do
        if ! gscheck "$dir/$ps" || ! inkcheck "$dir/$ps"; then
            echo "FAIL: $name: PostScript checks of ${ps#./}"
            failures=$((failures + 1))
        fi
    done
    for f in $(cd "$dir" && find . -type f | sort); do
        [ -e "$here/files/$f" ] && cmp -s "$here/files/$f" "$dir/$f" && continue
        { echo "[file ${f#./}]"; cat "$dir/$f"; } >> "$work/$name.out"
    done
    if [ "${UPDATE:-0}" = 1 ]; then
        cp "$work/$name.out" "$here/$name.expected"
    elif ! diff -u "$here/$name.expected" "$work/$name.out"; then
        echo "FAIL: $name"
        failures=$((failures + 1))
    fi
done
if [ "$failures" -gt 0 ]; then
    echo "$failures script(s) failed"
    exit 1
fi
echo "all statement scripts as expected"
