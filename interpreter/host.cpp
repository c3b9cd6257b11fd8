#include "interpreter/host.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <unistd.h>

#include "foundation/messages.h"
#include "foundation/printargs.h"
#include "foundation/syswrap.h"
#include "foundation/textutil.h"
#include "foundation/units.h"
#include "interpreter/levels.h"
#include "interpreter/sources.h"
#include "interpreter/state.h"
#include "plotting/psfile.h"

namespace {

constexpr std::string_view hostcmds[] = {"dummy"};  // placeholder: the host has no commands
constexpr std::size_t hostcmdlen = 20;

// Characters that the statement road would take as more than themselves inside a name.
bool needsescape(char c) {
    constexpr std::string_view road = "\\ '\";#!$%{}";
    return road.find(c) != std::string_view::npos;
}

// The name written for the statement road: every special character escaped, and "/" before
// "*" too, so that no block comment can begin; in a quoted text of an expression a single quote
// is doubled as well.
std::string escapename(std::string_view name, bool inexpression) {
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool opencomment = c == '/' && i + 1 < name.size() && name[i + 1] == '*';
        if (needsescape(c) || opencomment) out += interp.escape;
        out += c;
        if (inexpression && c == '\'') {
            out += interp.escape;
            out += c;
        }
    }
    return out;
}

// A file parameter of a plot statement: a name that the parameter parser would read as a
// name=value word or the road as a redirection is given as file=name.
std::string fileword(std::string_view name) {
    std::string word = escapename(name, false);
    if (name.find('=') != std::string_view::npos || name.starts_with('>')) word.insert(0, "file=");
    return word;
}

bool hostcommand(std::string_view word) {
    word = trimright(word);
    if (word.size() > hostcmdlen) return false;
    return std::any_of(std::begin(hostcmds), std::end(hostcmds),
                       [word](std::string_view cmd) { return cmd.starts_with(word); });
}

// Runs the executor once and answers the word it hands back; true when that word is "quit".
bool hoststep(const HostSetup& setup, HostCall& call) {
    executor(setup, call);
    const auto word = commandword(call.statement);
    if (hostcommand(word)) {
        std::string text = "Cannot call command \"";
        text += pushstr(hostcmds[0]);
        text += "\".";
        fatalmsg(text);
    }
    call.mode = hostunknown;
    return trimright(word) == "quit";
}

// The PostScript file of a plot file name that has its extension: the name up to and including
// its last ".", then "ps".
std::string psname(const std::string& file) { return file.substr(0, file.rfind('.') + 1) + "ps"; }

// True when the plot file can be opened for reading, as the plot command will open it. A FIFO
// is only asked whether it may be read: opening it would take its data, which its close would
// throw away, and the plot command's open would then wait for a writer that has gone.
bool readableplotfile(const std::string& file) {
    std::error_code ec;
    if (std::filesystem::is_fifo(file, ec)) return ::access(file.c_str(), R_OK) == 0;
    if (!openfile(grfunit, file, UnitMode::read)) return false;
    closeunit(grfunit);
    return true;
}

// True when the file is there after the run, as a file that is not a directory.
bool writtenfile(const std::string& ps) {
    std::error_code ec;
    const auto st = std::filesystem::status(ps, ec);
    return std::filesystem::exists(st) && !std::filesystem::is_directory(st);
}

constexpr int maxlinkhops = 40;  // links followed to the file a dangling link would make

// True when the PostScript file can be written: an existing file that may be written and is no
// directory, or a new one in a directory where files may be made; a dangling link makes the file
// at the end of its chain. Asked before the plot file is read, so that an output that cannot be
// opened is reported once and the run does not claim to have written it.
bool writableoutput(const std::string& ps) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (const auto st = fs::status(ps, ec); fs::exists(st))
        return !fs::is_directory(st) && ::access(ps.c_str(), W_OK) == 0;
    fs::path name{ps};
    for (int hops = 0; fs::is_symlink(fs::symlink_status(name, ec)); ++hops) {
        auto target = fs::read_symlink(name, ec);
        if (ec || hops == maxlinkhops) return false;
        name = target.is_absolute() ? target : name.parent_path() / target;
    }
    const auto dir = name.has_parent_path() ? name.parent_path() : fs::path(".");
    return fs::is_directory(dir, ec) && ::access(dir.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

PlotName plotstatements(std::string_view name, std::string& file,
                        std::vector<std::string>& statements) {
    statements.clear();
    file.assign(trimright(name));
    if (std::any_of(file.begin(), file.end(),
                    [](char c) { return static_cast<unsigned char>(c) < ' '; }))
        return PlotName::control;
    // The plot command's file names drop leading blanks, which would name another file.
    if (!file.empty() && file.front() == ' ') file.insert(0, "./");
    const auto slash = file.rfind('/');
    const auto dot = file.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) file += ".grf";
    if (file.size() > plotnamelen) return PlotName::toolong;
    const std::string ps = psname(file);
    if (ps == file || samefile(ps, file)) return PlotName::selfoutput;
    statements = {
        "plot ps " + fileword(ps),
        "plot file " + fileword(file),
        "plot close",
        "quit",
    };
    const bool fits = std::all_of(statements.begin(), statements.end(), [](const std::string& s) {
        return s.size() <= static_cast<std::size_t>(linelen);
    });
    if (fits) return PlotName::ok;
    statements.clear();
    return PlotName::toolong;
}

void hostloop(const HostSetup& setup, HostCall& call) {
    while (!hoststep(setup, call)) {}
    endrun();
}

void plotmain(std::span<const char* const> args) {
    HostCall call;
    executor(plotixsetup, call);
    if (args.size() != 1) fatalmsg("Usage: plotix <file>.grf");
    std::string file;
    std::vector<std::string> statements;
    switch (plotstatements(args[0], file, statements)) {
        case PlotName::ok:
            break;
        case PlotName::toolong:
            fatalmsg("Plot file name too long (at most 200 characters).");
        case PlotName::control:
            fatalmsg("Plot file name with a control character.");
        case PlotName::selfoutput: {
            std::string text = "The PostScript file would replace the plot file ";
            text += pushqstr(file);
            text += '.';
            fatalmsg(text);
        }
    }
    // A plot file that cannot be read leaves the PostScript file of its name as it was, and an
    // output that may not be replaced or cannot be written is refused before the plot file is
    // read: only the statement that reports it runs, and then quit.
    const std::string ps = psname(file);
    const bool readable = readableplotfile(file);
    const bool whole = readable && psreplaceable(ps) && writableoutput(ps);
    if (!whole) statements = {statements[readable ? 0 : 1], statements.back()};
    for (const auto& s : statements) queueline(s);
    failonerrors();
    while (!hoststep(plotixsetup, call)) {}
    // The report is written here, with the name as a value of the message, not as words of a
    // statement, which would take an "@/" in the name as a line break.
    if (whole && writtenfile(ps)) {
        std::string text = "Plot file ";
        text += pushstr(ps);
        text += " written.";
        plainmsg(infominimal, text);
    }
    endrun();
}
