# Prints the lines of the library files given that reach a record by a route the compiler lets
# through and a text rule catches: a cast that takes const away or makes a pointer, a pointer type
# named for a functional cast, a routine that constructs in place whatever the const, va_arg, a
# name reserved to the compiler, a union, a symbol named in a string, a variable declared anew, a
# mutable member, a pasted name, an include the layer check cannot read, and the evaluation
# context of the statements (interp.eval) named outside the executor or reached through an alias
# of interp. Reads the files' code as cmake/blank.awk gives it (lines joined where continued,
# comments and the text of literals blanked), line for line. Each rule prints a heading and its
# lines as "file:line: code"; prints nothing when no line breaks a rule. Used by checklayers.sh.

function fault(rule, n) {
    found[rule] = found[rule] file ":" n ": " lines[n] "\n"
}

function hasword(s, w) {
    return s ~ ("(^|[^[:alnum:]_])(" w ")([^[:alnum:]_]|$)")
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

# A type without its template arguments and the parts in parentheses (the parameters and the
# declarator of a pointer to a function).
function bare(t) {
    while (t ~ /<[^<>]*>/) gsub(/<[^<>]*>/, "", t)
    while (t ~ /\([^()]*\)/) gsub(/\([^()]*\)/, "", t)
    return t
}

# The rules that read a whole file. A pointer or reference type named by an alias (using,
# typedef) or a decltype that a parenthesis follows: a functional cast T(x) to such a type takes
# the const of a view away or makes a pointer of a number, and no compiler refuses it in every
# form. In the interpreter and the programs, interp used other than by a member, an assignment or
# its declaration, which makes an alias that a later .eval would not show.
function wholefile(    p, rest, after, q, t, depth, i, c) {
    rest = text
    q = 0
    while (match(rest, /(^|[^[:alnum:]_])(using[ \t\n]+[[:alpha:]_][[:alnum:]_]*[ \t\n]*=|typedef[^[:alnum:]_])[^;]*;/)) {
        t = substr(rest, RSTART, RLENGTH)
        sub(/^[^=]*=/, "", t)  # the aliased type of a using; a typedef keeps its name, no operator
        if (bare(t) ~ /[*&]/) fault("typealias", lineof(q + RSTART + 1))
        q += RSTART + RLENGTH - 1
        rest = substr(rest, RSTART + RLENGTH)
    }
    rest = text
    q = 0
    while (match(rest, /(^|[^[:alnum:]_])decltype[ \t\n]*\(/)) {
        p = RSTART + RLENGTH  # just after the opening parenthesis
        depth = 1
        for (i = p; i <= length(rest) && depth > 0; i++) {
            c = substr(rest, i, 1)
            if (c == "(") depth++
            else if (c == ")") depth--
        }
        if (substr(rest, i) ~ /^[ \t\n]*\(/) fault("typealias", lineof(q + RSTART + 1))
        q += p - 1
        rest = substr(rest, p)
    }
    if (file !~ /^(interpreter|programs)\//) return
    for (p = interpat(text, 1); p > 0; p = interpat(text, p + 6)) {
        after = substr(text, p + 6)
        sub(/^[ \t\n]+/, "", after)
        if (after ~ /^\.[ \t\n]*[[:alpha:]_]/) continue
        if (after ~ /^=[^=]/) continue
        if (after ~ /^;/ && substr(text, 1, p - 1) ~ /Interp[ \t\n]+$/) continue
        fault("alias", lineof(p))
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
    line = $0
    lines[FNR] = line
    text = (FNR == 1) ? line : text "\n" line

    if (line ~ /^[ \t]*#[ \t]*include/) {
        path = line
        sub(/^[ \t]*#[ \t]*include[ \t]*/, "", path)
        if (path !~ /^("[^"]*"|<[^>]*>)/) fault("include", FNR)
        else if (path ~ /^.(\.\.?\/|[^">]*\/\.\.?\/|[^">]*\/\/)/) fault("include", FNR)
    }
    if (line ~ /##/) fault("paste", FNR)
    if (hasword(line, "union")) fault("union", FNR)
    # A record's symbol named in a string, or another name made to stand for it.
    if (hasword(line, "asm|__asm|__asm__") || line ~ /\[\[[ \t]*(using[^[:alnum:]_]|[[:alpha:]_][[:alnum:]_]*[ \t]*::)/ ||
        line ~ /^[ \t]*#[ \t]*pragma/ && line !~ /^[ \t]*#[ \t]*pragma[ \t]+once[ \t]*$/ ||
        line ~ /(^|[^[:alnum:]_])extern[ \t]*"/)
        fault("symbol", FNR)
    # A variable is declared at the start of a header's line, where cmake/records.sh reads it.
    if (hasword(line, "extern") && (file !~ /\.h$/ || line !~ /^extern[ \t]/)) fault("extern", FNR)
    if (hasword(line, "mutable") && line !~ /\)[ \t]*mutable/) fault("mutable", FNR)
    if (hasword(line, "construct_at|destroy_at|destroy|destroy_n|uninitialized_[[:alnum:]_]*|allocator_traits") ||
        line ~ /(\.|->|::)[ \t]*(construct|destroy)([^[:alnum:]_]|$)/)
        fault("construct", FNR)
    if (hasword(line, "va_arg|va_start|va_copy|va_list")) fault("varargs", FNR)
    reserved = line
    gsub(/(^|[^[:alnum:]_])(__LINE__|__FILE__|__func__|_Exit)([^[:alnum:]_]|$)/, " ", reserved)
    if (reserved ~ /(^|[^[:alnum:]_])(__|_[A-Z])/) fault("reserved", FNR)
    # A bit_cast may make a number of a number; to anything else, a pointer named through an alias
    # as much as one spelt with a star, it is refused.
    casts = line
    gsub(/bit_cast[ \t]*<[ \t]*(std::u?int(8|16|32|64)_t|((unsigned|signed|char|short|int|long|float|double|bool)[ \t]*)+)>/, "", casts)
    if (hasword(casts, "const_cast|reinterpret_cast|bit_cast")) fault("cast", FNR)
    if (file ~ /^(interpreter|programs)\// && file != "interpreter/executor.cpp" &&
        file != "interpreter/state.h" && hasword(line, "eval"))
        fault("eval", FNR)
}
END {
    endfile()
    heading["cast"] = "casts that take the const of a view away or make a pointer (const_cast, reinterpret_cast, a bit_cast to other than a number)"
    heading["typealias"] = "pointer and reference types named by an alias or a decltype, through which a functional cast T(x) takes the const of a view away or makes a pointer of a number"
    heading["construct"] = "in-place construction, which writes whatever the const (construct_at, destroy_at, destroy, the uninitialized_ routines, allocator_traits, an allocator's construct)"
    heading["varargs"] = "variadic arguments read by va_arg, which hands a pointer to a const view back writable"
    heading["reserved"] = "reserved names (__builtin_bit_cast, _Pragma, __attribute__, ...), the compiler's own routes around const and names; only __LINE__, __FILE__, __func__ and _Exit are taken"
    heading["union"] = "unions, through which a pointer to a const view turns writable without a cast"
    heading["symbol"] = "symbols named in a string or given another name (asm labels, attributes such as gnu::weakref, pragmas other than once, extern \"C\"), through which a record is named anew"
    heading["extern"] = "variables declared (extern) other than at the start of a header's line, where cmake/records.sh reads them: a record or a view declared anew"
    heading["mutable"] = "mutable members, which a const view lets be written"
    heading["paste"] = "pasted names (## or %:%:), which name a record in pieces"
    heading["include"] = "includes of other than a plain path in quotes or brackets (a macro, . or ..)"
    heading["eval"] = "the evaluation context named (the word eval) outside the executor instead of passed down: a member, a macro, a pointer to a member"
    heading["alias"] = "aliases of interp (a reference, a pointer, a copy of its address), through which its evaluation context is reached"
    n = split("cast typealias construct varargs reserved union symbol extern mutable paste include eval alias", order, " ")
    for (i = 1; i <= n; i++) {
        if (found[order[i]] == "") continue
        print heading[order[i]] ":"
        printf "%s", found[order[i]]
    }
}
