#!/usr/bin/env bash
# Makes docs/demo.png, the picture of the README: vapron runs examples/demo.par (and plotix turns
# its plot file into PostScript), and Ghostscript renders the first page at 72 dots per inch.
# Usage: docs/makepicture.sh [<directory of the built programs>], by default build/bin.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$root/build/bin}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/examples/demo.par" "$work/"
(cd "$work" && PATH="$bin:$PATH" "$bin/vapron" demo.par > /dev/null)
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r72 -dFirstPage=1 -dLastPage=1 \
    -dTextAlphaBits=4 -dGraphicsAlphaBits=4 -sOutputFile="$root/docs/demo.png" "$work/demo.ps"
echo "docs/demo.png written"
