#include "foundation/messages.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

#include "foundation/execstate.h"
#include "foundation/printargs.h"
#include "foundation/records.h"
#include "foundation/textutil.h"
#include "foundation/units.h"

MsgState msgrecord;
const MsgState& msgstate = msgrecord;
std::ostream* screenrecord = &std::cout;
std::ostream* const& screenout = screenrecord;

namespace {

// Work texts of the message routines; fixed, so that writing a message never allocates.
MsgText formatted;
MsgOwn formattedown;  // which characters of formatted are the message's own
MsgText prefixed;

// The position of the first "@/" of the message's own text among the first n characters from
// at; npos when there is none. An "@/" that came in with a value put into the message is text.
std::size_t linebreak(std::size_t at, std::size_t n) {
    for (std::size_t i = at; i + 1 < at + n; ++i)
        if (formatted[i] == '@' && formatted[i + 1] == '/' && formattedown[i] &&
            formattedown[i + 1])
            return i - at;
    return std::string_view::npos;
}

std::string_view prefix(int level, bool firstline) {
    switch (level) {
        case fatallevel:
            return firstline ? "*** FATAL ERROR: " : "                 ";
        case errorlevel:
            return firstline ? "*** ERROR: " : "           ";
        case warnlevel:
            return firstline ? "*** WARNING: " : "             ";
        default:
            break;
    }
    if (level >= infonone && level < barelevel) return "    ";
    return {};
}

// The protocol file gets a line when its level admits it and it is open.
void toprotocol(int routing, std::string_view line) {
    if (routing > msgstate.protolevel || !unitholdsfile(protounit)) return;
    writeunitline(protounit, line);
    if (msgstate.flush) flushunit(protounit);
}

void toscreen(std::string_view line) {
    screenout->write(line.data(), static_cast<std::streamsize>(line.size()));
    screenout->put('\n');
}

// A redirection unit that a later command closed counts as no redirection.
void route(int routing, std::string_view line) {
    if (msgstate.outunit > 0 && unitholdsfile(msgstate.outunit)) {
        if (routing <= msgstate.screenlevel) {
            writeunitline(msgstate.outunit, line);
            if (msgstate.flush) flushunit(msgstate.outunit);
            if (routing < 0) toscreen(line);
        }
        if (routing < 0) toprotocol(routing, line);
        return;
    }
    if (routing <= msgstate.screenlevel) toscreen(line);
    toprotocol(routing, line);
}

// Puts the prefix before the line, cut to linelen; a blank result is written as one blank
// so that every line of a message is visible.
std::string_view withprefix(std::string_view pre, std::string_view line) {
    std::size_t n = 0;
    for (std::string_view part : {pre, line})
        for (char c : part)
            if (n < prefixed.size()) prefixed[n++] = c;
    auto out = trimright(std::string_view(prefixed.data(), n));
    return out.empty() ? std::string_view(" ") : out;
}

std::vector<char> memoryreserve;  // given back when allocation fails, so the report can be written

void outofmemory() {
    std::set_new_handler(nullptr);
    std::vector<char>().swap(memoryreserve);
    allocerror(programname, 0);
}

std::terminate_handler previousterminate = nullptr;

void uncaught() {
    if (auto failure = std::current_exception()) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::bad_alloc&) {
            outofmemory();
        } catch (const std::length_error&) {
            outofmemory();
        } catch (...) {}
    }
    if (previousterminate) previousterminate();
    std::abort();
}

}  // namespace

void writemsg(int level, std::string_view text) {
    popargs(text);
    if (level == flushlevel) {
        msgrecord.flush = trimright(text) != "noflush";
        return;
    }
    if (execstate.worker != 0 && execstate.parlevel == 0 && msgstate.screenlevel < infodebug)
        return;

    // The texts inserted into an error, a warning or a fatal message are often a file's: their
    // control characters are shown, not sent to the terminal. Information (print) goes as it is.
    bool squeezed = text.substr(0, 2) == "@_";
    fmtmsg(squeezed ? text.substr(2) : text, printargs, formatted,
           level < 0 ? ArgControls::visible : ArgControls::raw, &formattedown);
    if (squeezed) squeeze(formatted, 1, formattedown);

    int routing = level >= barelevel ? level - barelevel : level;
    std::string_view rest(formatted.data(), formatted.size());
    for (bool first = true;; first = false) {
        auto n = std::max<std::size_t>(trimright(rest).size(), 1);
        auto mark = linebreak(formatted.size() - rest.size(), n);
        auto line = rest.substr(0, std::min(mark, n));
        if (first && level == errorlevel) msgrecord.error = msgrecord.anyerror = true;
        route(routing, withprefix(prefix(level, first), line));
        if (mark == std::string_view::npos) return;
        rest.remove_prefix(mark + 2);
    }
}

void errormsg(std::string_view text) { writemsg(errorlevel, text); }

void warnmsg(std::string_view text) { writemsg(warnlevel, text); }

void fatalmsg(std::string_view text) {
    writemsg(fatallevel, text);
    std::exit(1);
}

void plainmsg(int level, std::string_view text) {
    // The highest levels stay where they are: they are written nowhere either way.
    writemsg(level > 0 ? std::min(level, std::numeric_limits<int>::max() - barelevel) + barelevel
                       : level,
             text);
}

void finishoutput() {
    screenout->flush();
    std::cout.flush();
    const bool failed =
        !*screenout || !std::cout || std::fflush(stdout) != 0 || std::ferror(stdout);
    if (failed) {
        screenrecord = &std::cerr;
        fatalmsg("Cannot write standard output.");
    }
    closeallunits();
}

void stopprog() {
    finishoutput();
    std::exit(msgstate.errorstatus && msgstate.anyerror ? 1 : 0);
}

void failonerrors() { msgrecord.errorstatus = true; }

void seterrflag() { msgrecord.error = true; }

void clearerrflag() { msgrecord.error = false; }

bool errflag() { return msgstate.error; }

void startmessages() {
    const MsgState start;
    msgrecord.error = start.error;
    msgrecord.screenlevel = msgrecord.savedscreen = start.screenlevel;
    msgrecord.protolevel = msgrecord.savedproto = start.protolevel;
    msgrecord.outunit = start.outunit;
    writemsg(flushlevel, " ");
}

void setoutunit(int unit) { msgrecord.outunit = unit; }

void allocerror(std::string_view sourcefile, int line) {
    // The text is put together in place: there may be no memory left for a string.
    auto lineph = pushint(line);
    auto fileph = pushqstr(sourcefile);
    char text[64];
    std::size_t n = 0;
    for (std::string_view part :
         {std::string_view("Memory allocation error in line "), std::string_view(lineph),
          std::string_view(" of "), std::string_view(fileph), std::string_view(".")})
        for (char c : part) text[n++] = c;
    fatalmsg(std::string_view(text, n));
}

void installallochandler(std::string_view program) {
    programname.assign(program);
    memoryreserve.resize(64 * 1024);
    std::set_new_handler(outofmemory);
    if (std::get_terminate() != uncaught) previousterminate = std::set_terminate(uncaught);
}
