#include <algorithm>
#include <array>

#include "foundation/infolevels.h"
#include "foundation/messages.h"
#include "foundation/printargs.h"
#include "foundation/safenames.h"
#include "foundation/textutil.h"
#include "foundation/units.h"
#include "language/constants.h"
#include "language/records.h"
#include "language/specialvars.h"
#include "language/varstore.h"

Settings settingsrecord;
const Settings& settings = settingsrecord;

namespace {

constexpr std::array<std::string_view, 4> echowords = {"off", "on", "full", "large"};
constexpr std::array<std::string_view, 4> lockedechowords = {"OFF", "ON", "FULL", "LARGE"};
constexpr std::size_t timingfield = 40;  // characters of the value read as the timing
constexpr std::size_t digitsfield = 20;  // characters of the value read as the digits

void refuse(std::string_view value, std::string_view name) {
    std::string message = "Illegal value ";
    message += pushqstr(value);
    message += " for the variable ";
    message += pushqstr(name);
    message += '.';
    errormsg(message);
}

// The newest definition of a special variable; nullptr when it has none or holds "NULL".
std::string* definition(std::string_view name) {
    int k = findvar(name);
    if (k == 0) return nullptr;
    std::string* value = &varrecord.values[static_cast<std::size_t>(k - 1)];
    return nullvalue(*value) ? nullptr : value;
}

void applyecho(std::string* value) {
    if (!value) {
        settingsrecord.echo = 0;
        return;
    }
    const auto word = trimright(*value);
    for (int mode = 1; mode <= 4; ++mode) {
        if (word == lockedechowords[static_cast<std::size_t>(mode - 1)]) {
            settingsrecord.echo = -mode;
            return;
        }
        if (word != echowords[static_cast<std::size_t>(mode - 1)]) continue;
        if (settingsrecord.echo < 0)
            value->assign(lockedechowords[static_cast<std::size_t>(-settingsrecord.echo - 1)]);
        else
            settingsrecord.echo = mode;
        return;
    }
    refuse(*value, "echo");
}

// A field that holds only blanks reads as 0.
bool blankfield(std::string_view field) { return trimright(field).empty(); }

void applytiming(const std::string* value) {
    if (!value) {
        settingsrecord.timing = Settings{}.timing;
        return;
    }
    auto field = std::string_view(*value).substr(0, timingfield);
    double seconds = 0.0;
    if (!blankfield(field) && !parsereal(field, seconds)) {
        refuse(*value, "timing");
        return;
    }
    settingsrecord.timing = seconds;
}

void applydigits(const std::string* value) {
    if (!value) {
        settingsrecord.digits = Settings{}.digits;
        return;
    }
    auto field = std::string_view(*value).substr(0, digitsfield);
    std::int32_t digits = 0;
    if (blankfield(field) || !parseint(field, digits) || digits < 1 || digits > 15) {
        refuse(*value, "digits");
        return;
    }
    settingsrecord.digits = digits;
}

void applyprompt(const std::string* value) {
    settingsrecord.prompt =
        value ? std::string_view(*value).substr(0, promptlen) : std::string_view();
}

// The file that was open keeps its protocol when the new one cannot be opened. A name that stays
// the same, or the file that was open when safe mode began, is not checked again in safe mode: it
// was accepted when it was first opened.
void applyprotocol(const std::string* value) {
    const std::string previous = unitname(protounit);
    closeunit(protounit);
    if (!value || trimright(*value).empty()) return;
    const auto file = trimright(*value);
    if ((previous.empty() || file != previous) && file != protocolstate.beforesafe) safename(file);
    if (openfile(protounit, file, UnitMode::append)) return;
    if (!previous.empty()) openfile(protounit, previous, UnitMode::append);
    refuse(*value, "protocol");
}

void applyinfo(std::string* value) {
    if (value) {
        std::string text = *value;
        setinfolevel(text, 1);
        if (msgstate.error) return;
        value->assign(trimright(text));
    } else {
        std::string blank;
        setinfolevel(blank, -1);
    }
    saveinfolevels();
}

}  // namespace

void startsettings() { settingsrecord = Settings{}; }

void setprompt(std::string_view text) { settingsrecord.prompt.assign(text.substr(0, promptlen)); }

// An error that was pending before the call must not stop the setting from being applied; the
// flag is raised again afterwards.
void applysetting(std::string_view name) {
    name = trimright(name);
    const bool pending = errflag();
    clearerrflag();
    if (name == "echo") applyecho(definition(name));
    if (name == "timing") applytiming(definition(name));
    if (name == "digits") applydigits(definition(name));
    if (name == "prompt") applyprompt(definition(name));
    if (name == "protocol") {
        applyprotocol(definition(name));
        if (!execstate.safemode) protocolstate.beforesafe.assign(trimright(unitname(protounit)));
    }
    if (name == "info") applyinfo(definition(name));
    if (pending) seterrflag();
}

void applysettings() {
    for (auto name : specialnames) applysetting(name);
}
