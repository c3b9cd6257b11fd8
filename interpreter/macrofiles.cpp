#include "interpreter/macrofiles.h"

#include <filesystem>

#include "foundation/execstate.h"
#include "foundation/messages.h"
#include "foundation/printargs.h"
#include "foundation/safenames.h"
#include "foundation/textutil.h"
#include "foundation/units.h"
#include "interpreter/levels.h"
#include "language/varstore.h"

namespace {

std::string linebuf;  // the line being read from a macro file

// The candidate is a file (a directory of that name is not a macro).
bool macroat(const std::string& file) {
    std::error_code ec;
    const std::filesystem::path path(file);
    return std::filesystem::exists(path, ec) && !std::filesystem::is_directory(path, ec);
}

void cannotopen(std::string_view file) {
    std::string text = "Macro file ";
    text += pushqstr(file);
    text += " cannot be opened.";
    errormsg(text);
}

}  // namespace

bool findmacrofile(std::string_view word, std::string& file) {
    const auto ext = trimright(execstate.macroext);
    if (word.find_first_of("/]") != std::string_view::npos) {
        file.assign(word);
        file.append(ext);
        return macroat(file);
    }
    const int k = findvar("path");
    if (k == 0) return false;
    std::string_view rest = varstore.values[static_cast<std::size_t>(k - 1)];
    for (;;) {
        rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
        const auto comma = rest.find(',');
        const auto entry =
            comma == std::string_view::npos ? trimright(rest) : rest.substr(0, comma);
        if (comma == std::string_view::npos && entry.empty()) return false;
        rest.remove_prefix(comma == std::string_view::npos ? rest.size() : comma + 1);
        if (entry.empty()) continue;
        file.assign(entry);
        file += '/';
        file.append(word);
        file.append(ext);
        if (macroat(file)) return true;
        if (comma == std::string_view::npos) return false;
    }
}

void runmacrofile(const std::string& file) {
    if (execstate.depth >= maxdepth) {
        entermacro(hostpars, 0, execstate.parlen);
        return;
    }
    safename(file);
    const int unit = execstate.depth + 1;
    if (!openfile(unit, file, UnitMode::read)) {
        cannotopen(file);
        return;
    }
    entermacro(hostpars, hostnpar, execstate.parlen);
    auto name = trimright(file);
    name.remove_suffix(std::min(name.size(), trimright(execstate.macroext).size()));
    execstate.macroname[static_cast<std::size_t>(execstate.depth)].assign(name);
    const bool complete = readlevellines(*unitinput(unit));
    closeunit(unit);
    if (!complete) cannotopen(file);
}

bool readlevellines(std::istream& in) {
    while (std::getline(in, linebuf)) addlevelline(linebuf);
    return !in.bad();
}
