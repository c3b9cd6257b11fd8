/*
 * Finds and runs macro files. findmacrofile builds candidate names from the word, the trimmed
 * macro extension and the path directories. runmacrofile reads the chosen file on unit depth+1
 * into a freshly entered, named level, then closes that unit.
 */
#include "interpreter/macrofiles.h"

#include <filesystem>

#include "foundation/messages.h"
#include "foundation/printargs.h"
#include "foundation/safenames.h"
#include "foundation/textutil.h"
#include "foundation/units.h"
#include "interpreter/levels.h"
#include "interpreter/state.h"
#include "language/varstore.h"

namespace {

// The macro file of the word in the directory (none: the word is a path) when it exists; a
// directory of that name is no macro file.
bool candidate(std::string_view dir, std::string_view word, std::string_view ext, bool checkname,
               std::string& file) {
    file.assign(dir);
    if (!dir.empty()) file += '/';
    file.append(word);
    file.append(ext);
    if (checkname) safename(file);
    std::error_code ec;
    const std::filesystem::path path(file);
    // Both checks use the error-code overloads, so a failing check returns false instead of
    // throwing.
    return std::filesystem::exists(path, ec) && !std::filesystem::is_directory(path, ec);
}

}  // namespace

void macrofilefailed(std::string_view file) {
    std::string text = "Macro file ";
    text += pushqstr(file);
    text += " cannot be opened.";
    errormsg(text);
}

bool findmacrofile(std::string_view word, std::string& file, bool checknames) {
    const auto ext = trimright(execrecord.macroext);
    if (word.find_first_of("/]") != std::string_view::npos)
        return candidate("", word, ext, checknames, file);
    const int k = findvar("path");
    if (k == 0) return false;
    std::string_view rest = varstore.values[static_cast<std::size_t>(k - 1)];
    // Entries are split at commas and lose their leading blanks; only the last one also loses
    // trailing blanks, and empty entries are skipped. The first existing file wins: with path "a,
    // b" the word is tried in a, then in b.
    for (;;) {
        rest = trimleft(rest);
        const auto comma = rest.find(',');
        if (comma == std::string_view::npos) {
            const auto last = trimright(rest);
            return !last.empty() && candidate(last, word, ext, checknames, file);
        }
        const auto entry = rest.substr(0, comma);
        rest.remove_prefix(comma + 1);
        if (!entry.empty() && candidate(entry, word, ext, checknames, file)) return true;
    }
}

void runmacrofile(const std::string& file, std::span<const Word> params) {
    // At the limit, entermacro only reports the error, so no file is opened.
    if (execrecord.depth >= maxdepth) {
        entermacro(params, 0);
        return;
    }
    safename(file);
    const int unit = execrecord.depth + 1;
    if (!openfile(unit, file, UnitMode::read)) {
        macrofilefailed(file);
        return;
    }
    entermacro(params, static_cast<int>(params.size()));
    auto name = trimright(file);
    // This cuts off as many trailing characters as the trimmed extension has.
    name.remove_suffix(std::min(name.size(), trimright(execrecord.macroext).size()));
    execrecord.macroname[static_cast<std::size_t>(execrecord.depth)].assign(name);
    const bool complete = readlevellines(*unitinput(unit));
    closeunit(unit);
    if (!complete) macrofilefailed(file);
}

bool readlevellines(std::istream& in) {
    std::string line;
    bool dropped = false;
    while (readboundedline(in, line, linelen, dropped)) addlevelline(line);
    // End of file stops the loop without counting as a failure; only a bad stream does.
    return !in.bad();
}
