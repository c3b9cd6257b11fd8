# Prints the variables the headers given declare at namespace scope, one a line: the header, the
# name, its kind and its type as written before the name. The kind is "record" for a variable that
# can be written, "view" for a reference to a const object, "constant" for a const object and
# "writableview" for a reference or pointer through which its object can be written, which the
# checks refuse. Const counts where it binds the variable itself: after the last "*" of a pointer,
# anywhere in a plain type (constexpr always). A pointer is a writable view when it is const and
# reaches what is not const (Settings* const, as a Settings& would), or when it reaches one of the
# classes below where that is not const, whether it is const or not (Settings*); an alias (using,
# typedef) at the start of a header's line counts as the type it names, and a standard handle as the
# pointer or reference it holds (const std::span<Settings> as Settings* const). A declaration begins
# a line with inline or extern and may run over several lines; a function (a parameter list followed
# by a body) is none. Then prints the classes these variables are made of (kind "class", type "-"):
# the classes defined at the start of a header's line that their types name, and those that the data
# members of these name, over and over (cmake/members.awk reads them); and, as writable views named
# "Class::member", the data members of these classes that reach one of them through a pointer, a
# reference or a handle that is not const, through which a const view or a constant of the class
# writes a record. Reads a header's code as cmake/blank.awk gives it, loaded after cmake/types.awk
# and cmake/members.awk; used through records.sh by checklayers.sh and checkrecords.sh, so that a
# record is covered as soon as its header declares it.

# Whether a type as written, without the variable's name, is const where it binds the variable.
function isconst(t) {
    if (t ~ /(^|[^[:alnum:]_])constexpr([^[:alnum:]_]|$)/) return 1
    if (index(t, "*")) t = substr(t, match(t, /\*[^*]*$/))
    return t ~ /(^|[^[:alnum:]_])const([^[:alnum:]_]|$)/
}

# A type with the aliases of the headers and the standard handles (handles()) written out, as
# often as they nest; a const beside an alias binds the whole type it names (const SP, for using
# SP = Settings*, is Settings* const).
function expand(t,    k, s, n, tok, i, out, bound, changed) {
    for (k = 0; k < 8; k++) {
        t = handles(t)
        s = t
        gsub(/[*&<>,()]/, " & ", s)
        n = split(s, tok, /[ \t]+/)
        out = ""
        changed = 0
        for (i = 1; i <= n; i++) {
            if (!(tok[i] in alias)) {
                out = out " " tok[i]
                continue
            }
            bound = sub(/ const$/, "", out)
            out = out " " alias[tok[i]]
            if (tok[i + 1] == "const") {
                bound = 1
                i++
            }
            if (bound) out = out " const"
            changed = 1
        }
        t = out
        if (!changed) break
    }
    return t
}

# A type with the standard handles whose const binds the handle and not what it refers to written
# as the pointer or reference each one is, to its first template argument: std::span (any
# extent), std::reference_wrapper and the smart pointers as a pointer (const std::span<Settings>
# is Settings* const), std::add_pointer_t and std::add_pointer<T>::type as the pointer they name,
# std::add_lvalue_reference_t and std::add_lvalue_reference<T>::type as the reference (a const
# beside a reference binds nothing). std:: may be left out, as after a using-declaration.
function handles(t,    out, m, pre, name, rest, i, c, depth, arg, done, bound) {
    out = ""
    while (match(t, /(^|[^[:alnum:]_:])((::)?std[ \t]*::[ \t]*)?(span|reference_wrapper|unique_ptr|shared_ptr|weak_ptr|add_pointer_t|add_lvalue_reference_t|add_pointer|add_lvalue_reference)[ \t]*</)) {
        m = substr(t, RSTART, RLENGTH)
        pre = substr(t, 1, RSTART - 1)
        if (m !~ /^[[:alnum:]_:]/) {
            pre = pre substr(m, 1, 1)
            m = substr(m, 2)
        }
        t = substr(t, length(pre) + length(m) + 1)
        name = m
        sub(/[ \t]*<$/, "", name)
        sub(/^.*[^[:alnum:]_]/, "", name)
        depth = 1
        arg = ""
        done = 0
        for (i = 1; i <= length(t); i++) {
            c = substr(t, i, 1)
            if (c == "<") depth++
            else if (c == ">" && --depth == 0) break
            else if (c == "," && depth == 1) done = 1
            if (!done) arg = arg c
        }
        rest = substr(t, i + 1)
        # The trait itself (std::add_pointer<T>) is no handle; its member type is.
        if (name !~ /_t$/ && name ~ /^add_/) {
            if (!match(rest, /^[ \t]*::[ \t]*type/) || substr(rest, RLENGTH + 1, 1) ~ /[[:alnum:]_]/) {
                out = out pre m
                continue
            }
            rest = substr(rest, RLENGTH + 1)
        }
        pre = dropword(pre, "typename")
        bound = dropword(pre, "const") != pre
        pre = dropword(pre, "const")
        if (name ~ /lvalue_reference/) out = out pre " " handles(arg) " &"
        else out = out pre " " handles(arg) " *" (bound ? " const" : "")
        t = rest
    }
    return out t
}

# The text without the word it ends with, when that is the word given.
function dropword(s, w) {
    if (match(s, /[[:alnum:]_]+[ \t]*$/) && substr(s, RSTART, length(w)) == w &&
        substr(s, RSTART + length(w)) ~ /^[ \t]*$/)
        return substr(s, 1, RSTART - 1)
    return s
}

function flush(    text, n, head, rest, i, c, depth, after, parts, k, w, nw, whole, type, base, t) {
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
        # The type is what stands before the first name in the declaration as written, template
        # arguments and all; the names after a comma share it.
        if (type == "") {
            sub(/^(inline|extern)[ \t]+/, "", whole)
            if (match(whole, "[ \t*&]" w[nw] "[ \t]*([=;{(,]|\\[)")) type = substr(whole, 1, RSTART)
            sub(/[ \t]+$/, "", type)
        }
        nvars++
        varfile[nvars] = FILENAME
        varname[nvars] = w[nw]
        vartype[nvars] = type
        varbare[nvars] = t
        varfull[nvars] = (i == 1) ? type : t
    }
}

# The kind of variable v, by its type with the aliases and the handles written out.
function kind(v,    t, full) {
    t = expand(varbare[v])
    full = expand(varfull[v])
    if (t ~ /&[ \t]*$/) {
        if (!isconst(substr(t, 1, match(t, /&+[ \t]*$/) - 1)) || reaches(full, made)) return "writableview"
        return "view"
    }
    if (isconst(t) && towritable(full) || reaches(full, made)) return "writableview"
    return isconst(t) ? "constant" : "record"
}

# Adds the classes the text names (and those the aliases it names name) to the classes the
# variables are made of, each with its turn in the queue.
function addclasses(s,    n, w, i) {
    n = split(expand(s), w, /[^[:alnum:]_]+/)
    for (i = 1; i <= n; i++) {
        if (!(w[i] in bodies) || w[i] in made) continue
        made[w[i]] = 1
        queue[++nqueue] = w[i]
    }
}

FNR == 1 {
    collecting = 0
    classname = ""
}
# An alias at the start of a line (using X = T; typedef T X;), on one line.
/^using [A-Za-z_][A-Za-z0-9_]* *=[^;]*;/ {
    name = $2
    sub(/ *=.*$/, "", name)
    alias[name] = $0
    sub(/^[^=]*= */, "", alias[name])
    sub(/ *;.*$/, "", alias[name])
}
/^typedef [^;]*[A-Za-z_][A-Za-z0-9_]* *;/ {
    line = $0
    sub(/ *;.*$/, "", line)
    name = line
    sub(/^.*[^A-Za-z0-9_]/, "", name)
    alias[name] = substr(line, 9, length(line) - 8 - length(name))
}
{
    if ((name = collect($0)) != "") {
        bodies[name] = classtext
        classfile[name] = FILENAME
    }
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
END {
    for (v = 1; v <= nvars; v++) addclasses(vartype[v] " " varbare[v])
    for (q = 1; q <= nqueue; q++) {
        members(bodies[queue[q]])
        for (m = 1; m <= nmembers; m++) addclasses(substr(memberof[m], index(memberof[m], "\t") + 1))
    }
    for (v = 1; v <= nvars; v++) print varfile[v], varname[v], kind(v), vartype[v]
    for (q = 1; q <= nqueue; q++) {
        c = queue[q]
        print classfile[c], c, "class", "-"
        members(bodies[c])
        for (m = 1; m <= nmembers; m++) {
            split(memberof[m], part, "\t")
            if (reaches(expand(part[2]), made)) print classfile[c], c "::" part[1], "writableview", part[2]
        }
    }
}
