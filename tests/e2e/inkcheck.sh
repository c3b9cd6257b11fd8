# Sourced by the whole-program tests that write PostScript, beside gscheck.sh. inkcheck <file>
# renders the file through Ghostscript with inkcheck.ps before it, which measures the ink of
# every text and line (what counts as one text, and the tolerance, are said there). It prints
# nothing when no two texts overlap and no text or line reaches outside the file's
# %%BoundingBox; otherwise each fault, and returns 1.
inkcheck() {
    local file=$1 box out
    box=$(grep -m1 '^%%BoundingBox:' "$file" | cut -d: -f2)
    if [ -z "$box" ]; then
        echo "$file: no %%BoundingBox"
        return 1
    fi
    out=$(gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=nullpage -c "/inkpage [$box] def" \
        -f "$(dirname "${BASH_SOURCE[0]}")/inkcheck.ps" "$file" 2>&1)
    if [ $? -ne 0 ]; then
        echo "$file: Ghostscript failed: $out"
        return 1
    fi
    [ -z "$out" ] && return 0
    echo "$out" | sed "s|^|$file: |"
    return 1
}
