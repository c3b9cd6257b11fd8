# Prints the variables the headers given declare at namespace scope, one a line: the header, the
# name, its kind and its type as written before the name. The kind is "record" for a variable that can be written,
# "view" for a reference to a const object, "constant" for a const object and "writableview" for
# a reference through which its object can be written, which the checks refuse. Const counts
# where it binds the variable itself: after the last "*" of a pointer, anywhere in a plain type
# (constexpr always). A declaration begins a line with inline or extern and may run over several
# lines; a function (a parameter list followed by a body) is none. Reads a header's code as
# cmake/blank.awk gives it; used through records.sh by checklayers.sh and checkrecords.sh, so
# that a record is covered as soon as its header declares it.

# Whether a type as written, without the variable's name, is const where it binds the variable.
function isconst(t) {
    if (t ~ /(^|[^[:alnum:]_])constexpr([^[:alnum:]_]|$)/) return 1
    if (index(t, "*")) t = substr(t, match(t, /\*[^*]*$/))
    return t ~ /(^|[^[:alnum:]_])const([^[:alnum:]_]|$)/
}

function flush(    text, n, head, rest, i, c, depth, after, parts, k, w, nw, whole, type, base, t, kind) {
    text = decl
    whole = decl
    decl = ""
    collecting = 0
    while (text ~ /<[^<>]*>/) gsub(/<[^<>]*>/, "", text)  # template arguments may hold commas
    n = match(text, /[=({\[;]/)
    head = substr(text, 1, n - 1)
    rest = substr(text, n)
    if (substr(rest, 1, 1) == "(") {  # a function when a body follows the parameter list
        depth = 0
        for (i = 1; i <= length(rest); i++) {
            c = substr(rest, i, 1)
            if (c == "(") depth++
            if (c == ")" && --depth == 0) break
        }
        after = substr(rest, i + 1)
        if (after ~ /^[ \t]*(const[ \t]*)?(noexcept[ \t]*)?[{]/) return
    }
    k = split(head, parts, ",")
    for (i = 1; i <= k; i++) {
        nw = split(parts[i], w, /[ \t*&]+/)
        while (nw > 0 && w[nw] == "") nw--
        if (nw == 0) continue
        # The type of this name: what stands before it, after the specifiers of the first name
        # when it follows a comma.
        t = parts[i]
        sub("[ \t]*" w[nw] "[ \t]*$", "", t)
        if (i == 1) {
            base = t
            sub(/[ \t*&]*$/, "", base)
        } else {
            t = base " " t
        }
        if (t ~ /&[ \t]*$/) kind = isconst(substr(t, 1, match(t, /&+[ \t]*$/) - 1)) ? "view" : "writableview"
        else kind = isconst(t) ? "constant" : "record"
        # The type is what stands before the first name in the declaration as written, template
        # arguments and all; the names after a comma share it.
        if (type == "") {
            sub(/^(inline|extern)[ \t]+/, "", whole)
            if (match(whole, "[ \t*&]" w[nw] "[ \t]*([=;{(,]|\\[)")) type = substr(whole, 1, RSTART)
            sub(/[ \t]+$/, "", type)
        }
        print FILENAME, w[nw], kind, type
    }
}
FNR == 1 { collecting = 0 }
{
    line = $0
    if (!collecting && line ~ /^(inline|extern)[ \t]/) {
        collecting = 1
        decl = ""
    }
    if (collecting) {
        decl = decl " " line
        sub(/^ +/, "", decl)
        if (decl ~ /[;{]/) flush()
    }
}
