# Prints the records a header declares, one a line: the name, a blank and the type. A record is a
# variable at namespace scope that can be written (inline or extern, neither const nor constexpr,
# not a reference). A declaration may run over several lines; a function (a parameter list
# followed by a body) is none. Used through records.sh by checklayers.sh and checkrecords.sh, so
# that a record is covered as soon as its header declares it.
function flush(    text, n, head, rest, i, c, depth, after, parts, k, w, nw, whole, type) {
    text = decl
    whole = decl
    decl = ""
    collecting = 0
    if (text ~ /^(inline|extern)[ \t]+(const|constexpr|constinit)[ \t]/) return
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
        if (parts[i] ~ /&[ \t]*[A-Za-z_][A-Za-z0-9_]*[ \t]*$/) continue  # a reference
        nw = split(parts[i], w, /[ \t*]+/)
        while (nw > 0 && w[nw] == "") nw--
        if (nw == 0) continue
        # The type is what stands before the first name in the declaration as written, template
        # arguments and all; the names after a comma share it.
        if (type == "") {
            sub(/^(inline|extern)[ \t]+/, "", whole)
            if (match(whole, "[ \t*&]" w[nw] "[ \t]*([=;{(,]|\\[)")) type = substr(whole, 1, RSTART)
            sub(/[ \t]+$/, "", type)
        }
        print w[nw], type
    }
}
{
    line = $0
    sub(/\/\/.*/, "", line)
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
