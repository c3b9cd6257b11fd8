/*
 * Runs the remove, system, chdir and sleep commands and reports failures with the offending name
 * quoted. removecmd hands each name to removefile. removefile treats a missing file as removed and
 * refuses a directory. It closes every unit holding the same file before deleting it. systemcmd
 * joins its parameters into one shell line cut to linelen. sleepcmd only checks that its parameter
 * evaluates as an integer.
 */
#include "interpreter/filecmds.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "foundation/messages.h"
#include "foundation/printargs.h"
#include "foundation/safenames.h"
#include "foundation/syswrap.h"
#include "foundation/textutil.h"
#include "foundation/units.h"
#include "interpreter/statement.h"
#include "language/evaluator.h"
#include "language/specialvars.h"

namespace fs = std::filesystem;

namespace {

void reportname(std::string_view head, std::string_view name) {
    std::string text(head);
    text += pushqstr(name);
    text += '.';
    errormsg(text);
}

// The file is open on the unit when both names lead to the same file.
bool openonunit(std::string_view file, int unit) {
    return unitholdsfile(unit) && samefile(file, unitpath(unit));
}

// Deletes one file; false when it exists and cannot be deleted.
bool removefile(std::string_view name) {
    safename(name);
    const fs::path file(name);
    std::error_code ec;
    const auto status = fs::status(file, ec);
    // A status that could not be read also counts as not existing, so the name is passed over
    // without error.
    if (!fs::exists(status)) return true;
    if (fs::is_directory(status)) return false;
    // Units are compared with samefile, so a differently spelled path to the same file is still
    // closed.
    for (int unit = 1; unit <= maxunit; ++unit)
        if (openonunit(name, unit)) closeowned(unit);
    // Success needs both a true return and no error code.
    return fs::remove(file, ec) && !ec;
}

}  // namespace

void removecmd(std::span<const Word> params, int n) {
    if (n < 1) {
        errormsg("Missing parameter.");
        return;
    }
    for (int k = 0; k < n; ++k) {
        const auto name = trimright(wordof(params, k));
        // The first name that cannot be deleted ends the command: with "remove a b c" and b
        // failing, a is gone and c is kept.
        if (removefile(name)) continue;
        reportname("Cannot remove file ", name);
        return;
    }
}

void systemcmd(std::span<const Word> params, int n) {
    std::string command;  // the shell command line
    if (n == 0) {
        const char* shell = std::getenv("SHELL");
        const std::string_view name = shell ? trimright(shell) : std::string_view();
        // Without parameters the shell is started through exec, e.g. "exec sh" when SHELL is unset
        // or blank.
        command.assign("exec ");
        command.append(name.empty() ? std::string_view("sh") : name);
    } else {
        command.assign(wordof(params, 0));
        for (int k = 1; k < n && command.size() < static_cast<std::size_t>(linelen); ++k) {
            command += ' ';
            command.append(wordof(params, k));
        }
    }
    if (command.size() > static_cast<std::size_t>(linelen)) command.resize(linelen);
    runshell(command);
}

void chdircmd(std::span<const Word> params, int n) {
    if (n != 1) {
        errormsg("Illegal number of parameters.");
        return;
    }
    // A nonzero result from changedir is failure, and the name is reported without trailing
    // blanks.
    if (changedir(params[0].text) != 0)
        reportname("Cannot change to directory ", trimright(params[0].text));
}

void sleepcmd(EvalContext& ev, std::span<const Word> params, int n) {
    if (n != 1) {
        errormsg("Illegal number of parameters.");
        return;
    }
    int status = 0;
    // The value is discarded; only a nonzero status is reported.
    evalint(ev, params[0].text, status);
    if (status != 0) reportname("Illegal expression ", trimright(params[0].text));
}
