# Prints the data members of the struct named by -v type=T in the headers given, in their order,
# one a line: the name, a tab and the type ("[]" after the type for an array). Static members,
# member functions, nested types and aliases are none. Prints "private" first when the struct has
# a base or a member that is not public: a structured binding cannot name its members then.
# Prints nothing when no header defines the struct. Used by checkrecords.sh to plant writes of a
# record's members.
#
#     awk -v type=Settings -f members.awk language/specialvars.h

# The declaration collected, at the depth of the struct's braces: a data member or none.
function member(decl,    n, parts, k, i, c, depth, part, name, t, first) {
    gsub(/[ \t\n]+/, " ", decl)
    sub(/^ /, "", decl)
    if (decl ~ /^(public|private|protected) ?:/) {
        if (decl !~ /^public/) print "private"
        sub(/^[a-z]+ ?: ?/, "", decl)
    }
    if (decl == "" || decl ~ /^(static|using|typedef|friend|enum|struct|class|union|template|constexpr|inline)[ {]/)
        return
    # A parameter list before any initialiser makes a function, as does an operator.
    if (decl ~ /(^|[^A-Za-z0-9_])operator([^A-Za-z0-9_]|$)/) return
    if (match(decl, /[=({]/) && substr(decl, RSTART, 1) == "(") return
    # The declarators: split at the commas outside brackets of any kind.
    n = 0
    depth = 0
    part = ""
    for (i = 1; i <= length(decl); i++) {
        c = substr(decl, i, 1)
        if (c ~ /[<({\[]/) depth++
        if (c ~ /[>)}\]]/) depth--
        if (c == "," && depth == 0) {
            parts[++n] = part
            part = ""
        } else {
            part = part c
        }
    }
    parts[++n] = part
    for (k = 1; k <= n; k++) {
        part = parts[k]
        sub(/ ?(=|\{).*$/, "", part)
        array = part ~ /\[/
        sub(/ ?\[.*$/, "", part)
        sub(/ +$/, "", part)
        if (!match(part, /[A-Za-z_][A-Za-z0-9_]*$/)) continue
        name = substr(part, RSTART)
        if (k == 1) {
            first = substr(part, 1, RSTART - 1)
            sub(/ +$/, "", first)
        }
        print name "\t" first (array ? "[]" : "")
    }
}

BEGIN { state = 0 }
{
    line = $0
    sub(/\/\/.*$/, "", line)
    if (state == 0) {
        if (line ~ "^(struct|class) " type "([ {:]|$)") {
            state = 1
            if (line ~ "^(struct|class) " type " *:" || line ~ /^class/) print "private"
            depth = 0
            decl = ""
            line = substr(line, index(line, "{"))
        } else {
            next
        }
    }
    for (i = 1; i <= length(line); i++) {
        c = substr(line, i, 1)
        if (c == "{") {
            depth++
            if (depth == 1) continue
        }
        if (c == "}") {
            depth--
            if (depth == 0) exit
            if (depth == 1) {
                # The body of a function ends its declaration; braces of an initialiser do not.
                decl = decl c
                head = decl
                sub(/\{.*$/, "", head)
                if (head ~ /\)[ \ta-z&]*$/) decl = ""
                continue
            }
        }
        if (depth == 1 && c == ";") {
            member(decl)
            decl = ""
            continue
        }
        if (depth >= 1) decl = decl c
    }
    decl = decl " "
}
