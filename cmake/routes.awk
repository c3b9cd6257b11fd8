# Prints the lines of the library files given that reach a record by a route the compiler lets
# through and a plain text rule catches: a cast that takes const away or makes a pointer, a union,
# an asm label, a pasted name, an include the layer check cannot read, and the evaluation context
# of the statements (interp.eval) named outside the executor or reached through an alias of interp.
# The rules read a file without its literals and // comments, as the layer check does. Each rule
# prints a heading and its lines as "file:line: line"; prints nothing when no line breaks a rule.
# Used by checklayers.sh.

# The text of a line without its character and string literals and its // comment.
function code(line) {
    gsub(/'([^'\\]|\\.)'/, "''", line)
    gsub(/"([^"\\]|\\.)*"/, "\"\"", line)
    sub(/\/\/.*$/, "", line)
    return line
}

function fault(rule, n) {
    found[rule] = found[rule] file ":" n ": " lines[n] "\n"
}

# The line of a place in the file's text, its lines joined by newlines.
function lineof(pos,    before) {
    before = substr(text, 1, pos)
    return gsub(/\n/, "", before) + 1
}

# The place in s of the first use of the word interp at or after from, 0 when none.
function interpat(s, from,    rest, p) {
    rest = substr(s, from)
    if (!match(rest, /(^|[^[:alnum:]_])interp([^[:alnum:]_]|$)/)) return 0
    p = RSTART
    if (substr(rest, p, 6) != "interp") p++
    return from + p - 1
}

# The rules that read a whole file: interp.eval named outside the executor, with anything between
# the two (a parenthesis, a line break), and interp used other than by a member, an assignment or
# its declaration, which makes an alias that a later .eval would not show.
function wholefile(    p, rest, after, q) {
    if (file !~ /^(interpreter|programs)\//) return
    for (p = interpat(text, 1); p > 0; p = interpat(text, p + 6)) {
        after = substr(text, p + 6)
        sub(/^[ \t\n]+/, "", after)
        if (after ~ /^\.[ \t\n]*[[:alpha:]_]/) continue
        if (after ~ /^=[^=]/) continue
        if (after ~ /^;/ && substr(text, 1, p - 1) ~ /Interp[ \t\n]+$/) continue
        fault("alias", lineof(p))
    }
    if (file == "interpreter/executor.cpp") return
    p = interpat(text, 1)
    if (p == 0) return
    rest = substr(text, p)
    q = p - 1
    while (match(rest, /(\.|->)[ \t\n]*eval([^[:alnum:]_]|$)/)) {
        fault("eval", lineof(q + RSTART))
        q += RSTART + RLENGTH - 1
        rest = substr(rest, RSTART + RLENGTH)
    }
}

function endfile() {
    if (file != "") wholefile()
    text = ""
}

FNR == 1 {
    endfile()
    file = FILENAME
}
{
    raw = $0
    line = code(raw)
    lines[FNR] = raw
    text = (FNR == 1) ? line : text "\n" line

    # Every directive spelled with the digraph %: hides its # from a text rule.
    if (raw ~ /^[ \t]*(#|%:)[ \t]*include/) {
        path = raw
        sub(/^[ \t]*(#|%:)[ \t]*include[ \t]*/, "", path)
        if (raw ~ /^[ \t]*%:/ || path !~ /^("[^"]*"|<[^>]*>)/) fault("include", FNR)
        else if (path ~ /^.(\.\.?\/|[^">]*\/\.\.?\/|[^">]*\/\/)/) fault("include", FNR)
    } else if (line ~ /%:/) {
        fault("paste", FNR)
    }
    if (line ~ /##/) fault("paste", FNR)
    if (line ~ /(^|[^[:alnum:]_])union([^[:alnum:]_]|$)/) fault("union", FNR)
    if (line ~ /(^|[^[:alnum:]_])(asm|__asm|__asm__)([^[:alnum:]_]|$)/) fault("asm", FNR)

    # A bit_cast may make a number of a number; to anything else, a pointer named through an alias
    # as much as one spelt with a star, it is refused.
    casts = line
    gsub(/bit_cast[ \t]*<[ \t]*(std::u?int(8|16|32|64)_t|((unsigned|signed|char|short|int|long|float|double|bool)[ \t]*)+)>/, "", casts)
    if (casts ~ /(^|[^[:alnum:]_])(const_cast|reinterpret_cast|bit_cast)([^[:alnum:]_]|$)/)
        fault("cast", FNR)
}
END {
    endfile()
    heading["cast"] = "casts that take the const of a view away or make a pointer (const_cast, reinterpret_cast, a bit_cast to other than a number)"
    heading["union"] = "unions, through which a pointer to a const view turns writable without a cast"
    heading["asm"] = "asm labels, which name a record's symbol in a string"
    heading["paste"] = "pasted names (## or %:%:) or other digraph directives, which name a record in pieces"
    heading["include"] = "includes of other than a plain path in quotes or brackets (a macro, a digraph, . or ..)"
    heading["eval"] = "the evaluation context read outside the executor instead of passed down"
    heading["alias"] = "aliases of interp (a reference, a pointer, a copy of its address), through which its evaluation context is reached"
    n = split("cast union asm paste include eval alias", order, " ")
    for (i = 1; i <= n; i++) {
        if (found[order[i]] == "") continue
        print heading[order[i]] ":"
        printf "%s", found[order[i]]
    }
}
