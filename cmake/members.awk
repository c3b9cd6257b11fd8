# Prints the data members of the struct named by -v type=T in the headers given, in their order,
# one a line: the name, a tab and the type ("[]" after the type for an array). Static members,
# member functions, nested types and aliases are none. Prints "private" first when the struct has
# a base or a member that is not public: a structured binding cannot name its members then.
# Prints nothing when no header defines the struct. Used by checkrecords.sh to plant writes of a
# record's members; without a type, its routines read the classes for records.awk.
#
#     awk -v type=Settings -f members.awk language/specialvars.h

# The declaration collected, at the depth of the struct's braces: a data member or none. Adds it
# to the members found (memberof[1..nmembers], "name<tab>type"); sets private when it is not public.
function member(decl,    n, parts, k, i, c, depth, part, name, t, first, array) {
    gsub(/[ \t\n]+/, " ", decl)
    sub(/^ /, "", decl)
    if (decl ~ /^(public|private|protected) ?:/) {
        if (decl !~ /^public/) private = 1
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
        memberof[++nmembers] = name "\t" first (array ? "[]" : "")
    }
}

# Reads the members of a class from its text, its head to its closing brace, into memberof[] and
# private (also set for a base or a class, whose members are private at first).
function members(text,    i, c, depth, decl, head) {
    nmembers = 0
    private = text ~ /^(struct|class) [^{]*:/ || text ~ /^class/
    text = substr(text, index(text, "{"))
    depth = 0
    decl = ""
    for (i = 1; i <= length(text); i++) {
        c = substr(text, i, 1)
        if (c == "{") {
            depth++
            if (depth == 1) continue
        }
        if (c == "}") {
            depth--
            if (depth == 0) return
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
}

# Collects the text of a class a line at a time, from a line that begins its definition at the
# start of a line ("struct Name" or "class Name", a base or a brace after it) to the line that
# closes its braces: returns the class's name when that line is read, its text in classtext.
function collect(line,    n, i, c) {
    sub(/\/\/.*$/, "", line)
    if (classname == "") {
        if (!match(line, /^(struct|class) [A-Za-z_][A-Za-z0-9_]*([ {:]|$)/) || line ~ /^[^{]*;/) return ""
        classname = substr(line, 1, RLENGTH)
        sub(/^(struct|class) /, "", classname)
        sub(/[ {:]$/, "", classname)
        classtext = ""
        classdepth = 0
        opened = 0
    }
    classtext = classtext line " "
    n = length(line)
    for (i = 1; i <= n; i++) {
        c = substr(line, i, 1)
        if (c == "{") {
            classdepth++
            opened = 1
        } else if (c == "}") {
            classdepth--
        }
    }
    if (!opened || classdepth > 0) return ""
    c = classname
    classname = ""
    return c
}

type != "" && collect($0) == type {
    members(classtext)
    if (private) print "private"
    for (i = 1; i <= nmembers; i++) print memberof[i]
    exit
}
