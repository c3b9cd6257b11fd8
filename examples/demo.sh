#!/usr/bin/env bash
# Runs the main jobs on the bundled examples, in a copy of examples/ in the output directory
# (the second argument, else demo/ beside the given bin/): vapron simulates demo.par (and plots
# it), plotix plots oscillation.grf, and ps2pdf turns that PostScript into PDF. What an earlier
# run left there is removed first, so every figure listed at the end is this run's.
set -eu
bin=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
out=${2:-$(dirname "$bin")/demo}
mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -f "$out"/*.par "$out"/*.grf "$out"/*.ps "$out"/*.pdf
cp "$here"/*.par "$here"/*.grf "$out"/
cd "$out"

if [ -x "$bin/vapron" ]; then
    if [ ! -x "$bin/plotix" ]; then
        echo "demo: plotix is not built yet: vapron refuses the run before it simulates."
    fi
    PATH="$bin:$PATH" "$bin/vapron" demo.par
else
    echo "demo: vapron is not built yet; the simulation is left out."
fi

if [ -x "$bin/plotix" ]; then
    echo
    echo "demo: plotix oscillation.grf"
    "$bin/plotix" oscillation.grf || echo "demo: plotix ended with status $?"
    if [ -f oscillation.ps ] && command -v ps2pdf > /dev/null; then
        # By its absolute name: Ghostscript looks a relative one up in its own library first.
        ps2pdf "$PWD/oscillation.ps" oscillation.pdf || echo "demo: ps2pdf failed on oscillation.ps"
    fi
else
    echo "demo: plotix is not built yet; oscillation.grf is not plotted."
fi

echo
echo "demo: output in $out"
ls -l "$out"
pdfs=$(ls "$out"/*.pdf 2> /dev/null || true)
if [ -n "$pdfs" ]; then
    echo "demo: the PDF files:"
    echo "$pdfs"
else
    echo "demo: no PDF file made"
fi
