# Prints the files given as the compiler reads their code, line for line, so that a text rule sees
# what compiles and nothing else: a line continued by a backslash is joined to the next (the whole
# on its first line, the lines it took left empty, so that every line keeps its number), comments
# are blanked, the text of a string or character literal is taken out and its quotes kept (a raw
# string's too, over as many lines as it runs), and digraphs and the spelled-out operators (bitand,
# and, not, ...) are written as their usual tokens. The header name of an #include and the text
# of a pragma's strings (the warning it names) stay as they stand. With -v dir=D, writes each
# file's text to D/file instead (its directory must exist).
# Used by checklayers.sh and records.sh.
#
#     awk -f blank.awk [-v dir=D] file...

function emit(s) {
    if (dir == "") print s
    else print s > (dir "/" FILENAME)
}

# The code of a logical line, the state (in a block comment, in a raw string) carried from the
# line before and on to the next.
function blank(s,    out, tok, p, delim) {
    out = ""
    while (s != "") {
        if (state == "comment") {
            p = index(s, "*/")
            if (p == 0) return out
            s = substr(s, p + 2)
            out = out " "
            state = ""
            continue
        }
        if (state == "raw") {
            p = index(s, rawend)
            if (p == 0) return out
            s = substr(s, p + length(rawend))
            out = out "\""
            state = ""
            continue
        }
        if (!match(s, /\/\/|\/\*|["']/)) return out s
        out = out substr(s, 1, RSTART - 1)
        tok = substr(s, RSTART, RLENGTH)
        s = substr(s, RSTART + RLENGTH)
        if (tok == "//") return out " "
        if (tok == "/*") {
            state = "comment"
        } else if (tok == "'") {
            if (out ~ /(^|[^[:alnum:]_.'])[.]?[0-9][[:alnum:]_.']*$/) {  # a digit separator
                out = out "'"
            } else {
                out = out "''"
                if (match(s, /^([^'\\]|\\.)*'/)) s = substr(s, RLENGTH + 1)
                else s = ""
            }
        } else if (out ~ /^[ \t]*(#|%:)[ \t]*include[ \t]*$/) {  # a header name
            p = index(s, "\"")
            if (p == 0) p = length(s)
            out = out "\"" substr(s, 1, p)
            s = substr(s, p + 1)
        } else if (tok == "\"" && out ~ /^[ \t]*(#|%:)[ \t]*pragma([ \t]|$)/) {  # the warning a pragma names
            if (match(s, /^([^"\\]|\\.)*"/)) {
                out = out "\"" substr(s, 1, RLENGTH)
                s = substr(s, RLENGTH + 1)
            } else {
                out = out "\"" s
                s = ""
            }
        } else if (out ~ /(^|[^[:alnum:]_])(u8|u|U|L)?R$/) {  # a raw string: R"delimiter(...)delimiter"
            p = index(s, "(")
            delim = p > 0 ? substr(s, 1, p - 1) : ""
            rawend = ")" delim "\""
            s = p > 0 ? substr(s, p + 1) : ""
            out = out "\""
            state = "raw"
        } else {
            out = out "\"\""
            if (match(s, /^([^"\\]|\\.)*"/)) s = substr(s, RLENGTH + 1)
            else s = ""
        }
    }
    return out
}

# A word of s (not part of a longer name) written as another token.
function word(s, w, token,    out, pre) {
    out = ""
    while (match(s, "(^|[^[:alnum:]_])" w "([^[:alnum:]_]|$)")) {
        pre = (RSTART == 1 && substr(s, 1, length(w)) == w) ? 0 : 1
        out = out substr(s, 1, RSTART - 1 + pre) token
        s = substr(s, RSTART + pre + length(w))
    }
    return out s
}

# The digraph "<:" written as "[", but for "<::" that no ":" or ">" follows, which the compiler
# reads as "<" "::".
function brackets(s,    out, p, next2) {
    out = ""
    while ((p = index(s, "<:")) > 0) {
        next2 = substr(s, p + 3, 1)
        if (substr(s, p + 2, 1) == ":" && next2 != ":" && next2 != ">") {
            out = out substr(s, 1, p + 2)
            s = substr(s, p + 3)
        } else {
            out = out substr(s, 1, p - 1) "["
            s = substr(s, p + 2)
        }
    }
    return out s
}

# The usual tokens for digraphs and spelled-out operators.
function tokens(s,    i) {
    if (index(s, "%:")) {
        gsub(/%:%:/, "##", s)
        gsub(/%:/, "#", s)
    }
    if (index(s, "<%")) gsub(/<%/, "{", s)
    if (index(s, "%>")) gsub(/%>/, "}", s)
    if (index(s, "<:")) s = brackets(s)
    if (index(s, ":>")) gsub(/:>/, "]", s)
    for (i = 1; i <= nalt; i++)
        if (index(s, alt[i])) s = word(s, alt[i], altto[i])
    return s
}

function endlogical(    i, code) {
    if (!open) return
    code = blank(pending)
    if (code ~ /^[ \t]*(#|%:)[ \t]*include/) sub(/%:/, "#", code)  # the header name as it stands
    else code = tokens(code)
    emit(code)
    for (i = 0; i < taken; i++) emit("")
    pending = ""
    taken = 0
    open = 0
}

BEGIN {
    nalt = split("and_eq or_eq xor_eq not_eq bitand bitor compl and or xor not", alt, " ")
    split("&= |= ^= != & | ~ && || ^ !", altto, " ")
}
FNR == 1 {
    endlogical()
    if (previous != "" && dir != "") close(dir "/" previous)
    previous = FILENAME
    state = ""
}
{
    line = $0
    sub(/\r$/, "", line)
    if (open) taken++
    open = 1
    if (match(line, /\\[ \t]*$/)) {
        pending = pending substr(line, 1, RSTART - 1)
        next
    }
    pending = pending line
    endlogical()
}
END { endlogical() }
