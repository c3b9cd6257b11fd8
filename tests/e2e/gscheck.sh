# Sourced by the whole-program tests that write PostScript. gscheck <file> runs Ghostscript's bbox
# device over the file and prints nothing when it runs without error and everything each page
# draws lies inside the file's %%BoundingBox; otherwise it prints what went wrong and returns 1.
# The page is moved into the middle of a large medium, so that drawing below or left of the page
# is measured too.
gscheck() {
    local file=$1 offset=5000 box out
    box=$(grep -m1 '^%%BoundingBox:' "$file" | cut -d: -f2)
    if [ -z "$box" ]; then
        echo "$file: no %%BoundingBox"
        return 1
    fi
    out=$(gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=bbox -dDEVICEWIDTHPOINTS=$((2 * offset)) \
        -dDEVICEHEIGHTPOINTS=$((2 * offset)) -dFIXEDMEDIA \
        -c "<< /BeginPage { pop $offset dup translate } >> setpagedevice" -f "$file" 2>&1)
    if [ $? -ne 0 ]; then
        echo "$file: Ghostscript failed: $out"
        return 1
    fi
    echo "$out" | awk -v box="$box" -v off=$offset -v file="$file" '
        BEGIN { split(box, b, " "); pages = 0; bad = 0 }
        /^%%HiResBoundingBox/ || /^$/ { next }
        /^%%BoundingBox:/ {
            pages++
            if ($2 == 0 && $3 == 0 && $4 == 0 && $5 == 0) next
            if ($2 - off < b[1] || $3 - off < b[2] || $4 - off > b[3] || $5 - off > b[4]) {
                print file ": page " pages " draws outside the declared box"; bad = 1
            }
            next
        }
        { print file ": Ghostscript says: " $0; bad = 1 }
        END { if (pages == 0) { print file ": Ghostscript reported no page"; bad = 1 }; exit bad }'
}
