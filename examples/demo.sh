#!/usr/bin/env bash
# Runs the main job on a bundled example, in a scratch copy of examples/.
set -eu
bin=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
if [ ! -x "$bin/vapron" ]; then
    echo "demo: vapron is not built yet; nothing to run."
    exit 0
fi
if [ ! -x "$bin/plotix" ]; then
    echo "demo: plotix is not built yet: the report and the plot file are written, the PostScript and PDF steps fail."
fi
out=$(mktemp -d)
cp "$here"/*.par "$out"/
cd "$out"
PATH="$bin:$PATH" "$bin/vapron" demo.par
echo "demo: output in $out"
ls -l "$out"
