# Routines that read C++ types as text, for records.awk and routes.awk (loaded before them with a
# second -f).

# Whether the text holds one of the words (an alternation) as a whole word.
function hasword(s, w) {
    return s ~ ("(^|[^[:alnum:]_])(" w ")([^[:alnum:]_]|$)")
}

# A type without its template arguments and the parts in parentheses (the parameters and the
# declarator of a pointer to a function).
function bare(t) {
    while (t ~ /<[^<>]*>/) gsub(/<[^<>]*>/, "", t)
    while (t ~ /\([^()]*\)/) gsub(/\([^()]*\)/, "", t)
    return t
}

# Whether a type names a pointer or reference through which something not const is reached: a
# level of it ("*" or "&") whose part before it holds no const.
function towritable(t,    n, parts, i) {
    t = bare(t)
    gsub(/&&/, "\\&", t)
    n = split(t, parts, /[*&]/)
    for (i = 1; i < n; i++)
        if (!hasword(parts[i], "const")) return 1
    return 0
}

# Whether a type reaches one of the classes (the keys of the set) through a pointer or a reference
# that can write it: a level ("*" or "&") whose part before it names one of them, itself or in
# its template arguments (std::vector<Settings>*), without const. The parameters of a function
# type do not count; constexpr binds a pointer, not what it points at.
function reaches(t, set,    n, i, c, d, seg, lvl, cst, all, outerlvl, outercst, inner) {
    while (t ~ /\([^()]*\)/) gsub(/\([^()]*\)/, " ", t)
    gsub(/(^|[^[:alnum:]_])constexpr([^[:alnum:]_]|$)/, " ", t)
    d = 0
    seg = lvl[0] = all[0] = ""
    cst[0] = 0
    n = length(t)
    for (i = 1; i <= n + 1; i++) {
        c = (i <= n) ? substr(t, i, 1) : ","
        if (c !~ /[<>,*&]/) {
            seg = seg c
            continue
        }
        # The part of a level runs from the last level or comma of its depth; a template's
        # arguments that are not const count for the part that holds the template.
        if (hasword(seg, "const")) cst[d] = 1
        lvl[d] = lvl[d] " " seg
        seg = ""
        if ((c == "*" || c == "&") && !cst[d] && namesone(lvl[d], set)) return 1
        if (c == "<") {
            outerlvl[d] = lvl[d]
            outercst[d] = cst[d]
            d++
            lvl[d] = all[d] = ""
            cst[d] = 0
            continue
        }
        if (!cst[d]) all[d] = all[d] " " lvl[d]
        if (c == ">" && d > 0) {
            inner = all[d]
            d--
            lvl[d] = outerlvl[d] " " inner
            cst[d] = outercst[d]
            continue
        }
        lvl[d] = ""
        cst[d] = 0
    }
    return 0
}

# Whether the text names one of the classes of the set as a word.
function namesone(s, set,    n, w, i) {
    n = split(s, w, /[^[:alnum:]_]+/)
    for (i = 1; i <= n; i++)
        if (w[i] in set) return 1
    return 0
}
