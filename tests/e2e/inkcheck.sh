# Sourced by the whole-program tests that write PostScript, beside gscheck.sh. inkcheck <file>
# renders the file through Ghostscript with inkcheck.ps before it, which measures the ink of
# every text and line (what counts as one text, which texts a frame placed, the gap these keep
# and the tolerance are said there); inkframes.sed marks the frames' texts on the way. It prints
# nothing when no two texts overlap, no two texts of frames (of one or of two) stand closer than
# their gap, no text of a frame stands on a frame line or inside a frame box, no text or line
# reaches outside the file's %%BoundingBox and the file shows a page; otherwise each fault, and
# returns 1.
inkcheck() {
    local file=$1 box out here
    here=$(dirname "${BASH_SOURCE[0]}")
    box=$(grep -m1 '^%%BoundingBox:' "$file" | cut -d: -f2)
    if [ -z "$box" ]; then
        echo "$file: no %%BoundingBox"
        return 1
    fi
    out=$(sed -f "$here/inkframes.sed" "$file" |
        gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=nullpage -c "/inkpage [$box] def" \
            -f "$here/inkcheck.ps" - -c inkdone 2>&1)
    if [ $? -ne 0 ]; then
        echo "$file: Ghostscript failed: $out"
        return 1
    fi
    [ -z "$out" ] && return 0
    echo "$out" | sed "s|^|$file: |"
    return 1
}
