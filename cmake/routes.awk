# Prints the lines of the library files given that reach a record by a route the compiler lets
# through and a text rule catches: a cast that takes const away or makes a pointer, a pointer type
# to what is not const named for a functional cast, the standard library's construction in place,
# va_arg, the compiler's internals, a union, a symbol named in a string or given another name, a
# pragma that switches off the warnings that refuse a cast, a variable declared anew, a mutable
# member of a class the global variables are made of, a pasted name, an include the layer check
# cannot read, and the evaluation context of the statements (interp.eval) named as a member outside
# the executor or reached through an alias of interp. Reads the files' code as cmake/blank.awk
# gives it (lines joined where continued, comments and the text of literals blanked), line for
# line; the files are given twice, after pass=1 and pass=2, since a rule of the second pass reads
# what the first found in every file. -v classes gives the classes the global variables are made
# of, as cmake/records.sh lists them. Each rule prints a heading that begins with its name, a line
# "  instead: ..." with the ordinary form to write, and its lines as "file:line: code"; prints
# nothing when no line breaks a rule. Used by checklayers.sh, loaded after cmake/types.awk.
#
#     awk -v classes="Settings ..." -f types.awk -f routes.awk pass=1 file... pass=2 file...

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

# Whether a construct or destroy in the file is one it declares itself, or the header of the same
# name does, as kind: a routine (a member function of its own class, a routine of its own), a
# local ("auto destroy = [...]"), or an enumerator, under its enumeration's name ("Step::destroy").
function own(kind, name,    header) {
    header = file
    sub(/\.cpp$/, ".h", header)
    return (kind, file, name) in declared || (kind, header, name) in declared
}

# The first pass: the names construct and destroy that a file declares, as own() reads them: a
# routine (a type, then the name and a parenthesis), a local (a type, then the name and = or a
# brace), an enumerator (in the braces of an enum).
function declarations(f, text,    rest, w, e, body) {
    rest = text
    while (match(rest, /([[:alnum:]_]+|[>*&])[ \t\n]+(construct|destroy)[ \t\n]*(\(|=[^=]|\{)/)) {
        w = substr(rest, RSTART, RLENGTH)
        rest = substr(rest, RSTART + RLENGTH)
        if (w ~ /^(return|throw|else|case|do|new|delete|co_return|co_yield|co_await|sizeof)[ \t\n]/) continue
        e = (w ~ /\($/) ? "routine" : "local"
        sub(/[ \t\n]*(\(|=.|\{)$/, "", w)
        sub(/^.*[ \t\n]/, "", w)
        declared[e, f, w] = 1
    }
    rest = text
    while (match(rest, /(^|[^[:alnum:]_])enum[ \t\n]+((class|struct)[ \t\n]+)?[[:alpha:]_][[:alnum:]_]*[^;{}]*\{[^}]*\}/)) {
        e = substr(rest, RSTART, RLENGTH)
        rest = substr(rest, RSTART + RLENGTH)
        body = substr(e, index(e, "{"))
        sub(/^[^[:alnum:]_]*enum[ \t\n]+((class|struct)[ \t\n]+)?/, "", e)
        sub(/[^[:alnum:]_].*$/, "", e)
        if (hasword(body, "construct")) declared["enumerator", f, e "::construct"] = 1
        if (hasword(body, "destroy")) declared["enumerator", f, e "::destroy"] = 1
    }
}

# The class whose body holds the place pos of the file's text (the braces around it are a class's,
# not a function's or a namespace's), "" for none; sets inmade when that class or one around it is
# one of the classes the global variables are made of (made[], from cmake/records.sh).
function classat(pos,    i, c, d, start, head, name, stack, madein) {
    d = 0
    start = 1
    madein[0] = 0
    for (i = 1; i < pos; i++) {
        c = substr(text, i, 1)
        if (c == "{") {
            head = substr(text, start, i - start)
            while (head ~ /<[^<>]*>/) gsub(/<[^<>]*>/, "", head)
            name = ""
            if (!hasword(head, "enum") &&
                match(head, /(^|[^[:alnum:]_])(struct|class)[ \t\n]+[[:alpha:]_][[:alnum:]_]*[^;(){}=]*$/)) {
                name = substr(head, RSTART)
                sub(/^[^[:alnum:]_]*(struct|class)[ \t\n]+/, "", name)
                sub(/[^[:alnum:]_].*$/, "", name)
            }
            stack[++d] = name
            madein[d] = madein[d - 1] || name in made
        } else if (c == "}" && d > 0) {
            d--
        }
        if (c ~ /[;{}]/) start = i + 1
    }
    inmade = madein[d]
    return stack[d]
}

# The rules that read a whole file. A pointer or reference type to what is not const named by an
# alias (using, typedef) or a decltype that a parenthesis follows: a functional cast T(x) to such a
# type takes the const of a view away or makes a pointer of a number, and no compiler refuses it
# in every form; an alias in a class that names none of the classes the global variables are made
# of is taken (iterator traits: using pointer = double*;), as the member type it names is one
# among many that such a cast can take (docs/developing.md). Attributes that rename, alias or
# place a symbol. construct and destroy of the standard library (qualified by std or ranges), or
# called, or named under a class, where the file does not declare them: a routine of its own may
# be called or named, a local of its own called, an enumerator of its own named under its
# enumeration; a data member (o.destroy, not called) is taken. In the interpreter
# and the programs, eval reached as a member and interp used other than by a member, an
# assignment or its declaration, which makes an alias that a later .eval would not show.
function wholefile(    p, rest, after, q, t, depth, i, c, attr, name, before, scope) {
    rest = text
    q = 0
    while (match(rest, /(^|[^[:alnum:]_])(using[ \t\n]+[[:alpha:]_][[:alnum:]_]*[ \t\n]*=|typedef[^[:alnum:]_])[^;]*;/)) {
        t = substr(rest, RSTART, RLENGTH)
        p = q + RSTART + 1
        q += RSTART + RLENGTH - 1
        rest = substr(rest, RSTART + RLENGTH)
        sub(/^[^=]*=/, "", t)  # the aliased type of a using; a typedef keeps its name, no operator
        if (towritable(t) && (classat(p) == "" || reaches(t, made))) fault("typealias", lineof(p))
    }
    rest = text
    q = 0
    while (match(rest, /(^|[^[:alnum:]_])(decltype|__typeof__|__typeof|__decltype)[ \t\n]*\(/)) {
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
    rest = text
    q = 0
    while (match(rest, /\[\[([^]]|\][^]])*\]\]/)) {
        attr = substr(rest, RSTART, RLENGTH)
        gsub(/(^|[^[:alnum:]_])__/, " ", attr)  # __weakref__ is weakref, __gnu__:: is gnu::
        gsub(/__([^[:alnum:]_]|$)/, " ", attr)
        if (hasword(attr, "alias|weakref|weak|section|symver|ifunc")) fault("symbol", lineof(q + RSTART))
        q += RSTART + RLENGTH - 1
        rest = substr(rest, RSTART + RLENGTH)
    }
    rest = text
    q = 0
    while (match(rest, /(^|[^[:alnum:]_])(construct|destroy)([^[:alnum:]_]|$)/)) {
        name = substr(rest, RSTART, RLENGTH)
        gsub(/[^[:alnum:]_]/, "", name)
        before = substr(text, q + RSTART > 64 ? q + RSTART - 63 : 1, q + RSTART > 64 ? 64 : q + RSTART)
        after = substr(rest, RSTART + RLENGTH - 1)
        q += RSTART + RLENGTH - 2
        rest = substr(rest, RSTART + RLENGTH - 1)
        if (before ~ /(^|[^[:alnum:]_])(std|ranges)[ \t\n]*::[ \t\n]*$/) fault("construct", lineof(q))
        else if (after ~ /^[ \t\n]*[(<]/) {
            if (!own("routine", name) && (before ~ /(\.|->|::)[ \t\n]*$/ || !own("local", name)))
                fault("construct", lineof(q))
        } else if (before ~ /::[ \t\n]*$/ && !own("routine", name)) {
            scope = ""
            if (match(before, /[[:alpha:]_][[:alnum:]_]*[ \t\n]*::[ \t\n]*$/))
                scope = substr(before, RSTART, RLENGTH)
            sub(/[^[:alnum:]_].*$/, "", scope)
            if (!own("enumerator", scope "::" name)) fault("construct", lineof(q))
        }
    }
    if (file !~ /^(interpreter|programs)\// || file == "interpreter/executor.cpp" || file == "interpreter/state.h") return
    rest = text
    q = 0
    while (match(rest, /(\.|->|::)[ \t\n]*\*?[ \t\n]*eval([^[:alnum:]_]|$)/)) {
        fault("eval", lineof(q + RSTART))
        q += RSTART + RLENGTH - 1
        rest = substr(rest, RSTART + RLENGTH)
    }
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

BEGIN {
    split(classes, list, " ")
    for (i in list) made[list[i]] = 1
}

# The file before, read whole in the first pass.
FNR == 1 && names != "" {
    if (names ~ /construct|destroy/) declarations(namesof, names)
    names = ""
}
pass == 1 {
    names = (FNR == 1) ? $0 : names "\n" $0
    namesof = FILENAME
    next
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
        else if (path ~ /^.(\/|\.\.?\/|[^">]*\/\.\.?\/|[^">]*\/\/)/) fault("include", FNR)
    }
    if (line ~ /^[ \t]*#[ \t]*pragma/) {
        if (hasword(line, "redefine_extname|extern_prefix|weak|section")) fault("symbol", FNR)
        if (hasword(line, "system_header") ||
            hasword(line, "diagnostic") && line ~ /-W(old-style-cast|cast-qual|everything)([^[:alnum:]_-]|$)/)
            fault("warnings", FNR)
    }
    if (line ~ /^[ \t]*#/ && line !~ /^[ \t]*#[ \t]*include/ && hasword(line, "eval") && file ~ /^(interpreter|programs)\// &&
        file != "interpreter/executor.cpp" && file != "interpreter/state.h")
        fault("eval", FNR)
    if (line ~ /##/) fault("paste", FNR)
    if (hasword(line, "union")) fault("union", FNR)
    # A record's symbol named in a string: an asm label, a C name.
    if (hasword(line, "asm|__asm|__asm__") || line ~ /(^|[^[:alnum:]_])extern[ \t]*"/) fault("symbol", FNR)
    # An extern declaration stands at the start of a header's line, where cmake/records.sh reads it.
    if (hasword(line, "extern") && (file !~ /\.h$/ || line !~ /^extern[ \t]/)) fault("extern", FNR)
    # A mutable member is taken in a class that no global variable is made of (a cache).
    if (hasword(line, "mutable") && line !~ /\)[ \t]*mutable/ &&
        (classat(length(text) - length(line) + index(line, "mutable")) == "" || inmade))
        fault("mutable", FNR)
    if (hasword(line, "construct_at|destroy_at|destroy_n|uninitialized_[[:alnum:]_]*|allocator_traits")) fault("construct", FNR)
    if (hasword(line, "va_arg|va_start|va_copy|va_list")) fault("varargs", FNR)
    if (hasword(line, "__builtin_[[:alnum:]_]*|_Pragma|__asm__|__asm|__attribute__|__attribute")) fault("reserved", FNR)
    # A bit_cast may make a number of a number; to anything else, a pointer named through an alias
    # as much as one spelt with a star, it is refused.
    casts = line
    gsub(/bit_cast[ \t]*<[ \t]*((std::)?(u?int(8|16|32|64|ptr|max)_t|size_t|ptrdiff_t)|((unsigned|signed|char|short|int|long|float|double|bool)[ \t]*)+)[ \t]*>/, "", casts)
    if (hasword(casts, "const_cast|reinterpret_cast|bit_cast")) fault("cast", FNR)
}
END {
    endfile()
    rule("cast", "casts that take the const of a view away or make a pointer (const_cast, reinterpret_cast, a bit_cast to other than a number)",
        "read a record through its const view, change it through its owner's routines; static_cast between numbers, std::bit_cast to a number")
    rule("typealias", "pointer and reference types to what is not const, named by an alias (using, typedef) or a decltype that a parenthesis follows: a functional cast T(x) to one takes the const of a view away or makes a pointer of a number",
        "an alias to const (using Row = const double*;), or the type spelt out where it is used; static_cast to convert; an alias in a class to what is not a record's (iterator traits: using pointer = double*;) is taken")
    rule("construct", "the standard library's construction and destruction in place (construct_at, destroy and its family, the uninitialized_ routines, allocator_traits, a construct or destroy the file does not declare), which write whatever the const",
        "assign, or call the owner's routines; to make an object in a buffer of the file's own, placement new (::new (static_cast<void*>(buffer)) T{...}); a construct or destroy the file or its header declares (a member function, a local, an enumerator) is taken, and a data member read (o.destroy)")
    rule("varargs", "variadic arguments read by va_arg, which hands a pointer to a const view back writable",
        "a parameter pack (template <class... Args>) or a std::span of the values")
    rule("reserved", "the compiler's internals (__builtin_*, _Pragma, __asm__, __attribute__), its own routes around const and names",
        "the standard's forms: offsetof(T, member), std::bit_cast to a number, [[likely]], std::popcount and the rest of <bit>, [[gnu::...]] attributes; other reserved names (__cplusplus, _SC_PAGESIZE) are taken")
    rule("union", "unions, through which a pointer to a const view turns writable without a cast",
        "std::variant, or a struct with a member for each")
    rule("symbol", "a symbol named in a string or given another name (asm labels, extern \"C\", the attributes alias, weakref, weak, section, symver and ifunc, the pragmas redefine_extname, extern_prefix, weak and section), through which a record is named anew",
        "name a record in C++ through its header; other attributes and pragmas ([[gnu::always_inline]], #pragma GCC diagnostic) are taken")
    rule("warnings", "pragmas that switch off the warnings by which the build refuses a cast (-Wold-style-cast, -Wcast-qual, -Weverything) or make the file a system header, where no warning is given",
        "static_cast; switch off another warning by its name (#pragma GCC diagnostic ignored \"-Wunused-function\")")
    rule("extern", "variables declared (extern) other than at the start of a header's line, where cmake/records.sh reads them: a record or a view declared anew",
        "include the header that declares it; declare a library's own variable at the start of a line of its header; a constant of one file alone is constexpr in its .cpp (constexpr int limit = 8;), not extern const")
    rule("mutable", "mutable members of the classes the global variables are made of (cmake/records.sh), or outside a class, which a const view lets be written",
        "keep the value in the record and change it through its owner's routines (a lambda's mutable and a mutable member of another class, a cache, are taken)")
    rule("paste", "pasted names (## or %:%:), which name a record in pieces",
        "write each name whole")
    rule("include", "includes of other than a plain path in quotes or brackets (a macro, an absolute path, . or ..)",
        "#include \"foundation/messages.h\", from the project's root, the library's folder first")
    rule("eval", "the evaluation context of the statements named as a member (.eval, ->eval, Interp::eval) or in a macro outside the executor, instead of passed down",
        "take the EvalContext& as a parameter from the executor; rename another member called eval (a local eval is taken)")
    rule("alias", "aliases of interp (a reference, a pointer, a copy of its address), through which its evaluation context is reached",
        "pass the part of interp a routine works on as its parameter")
}

# Prints a rule's heading, the ordinary form, and its lines, when it found any.
function rule(name, what, instead) {
    if (found[name] == "") return
    print name ": " what
    print "  instead: " instead
    printf "%s", found[name]
}
