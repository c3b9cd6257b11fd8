/*
 * Resolves information-level names by unique beginning and applies them to the terminal and
 * protocol levels in the message record, writing the canonical names back. setinfolevel resolves
 * both halves of a "screen,protocol" pair first and applies them through applyentry only when both
 * are valid, so a bad name changes nothing.
 */
#include "foundation/infolevels.h"

#include <algorithm>

#include "foundation/messages.h"
#include "foundation/printargs.h"
#include "foundation/records.h"
#include "foundation/textutil.h"

namespace {

constexpr std::size_t namelen = 8;  // the stored length of a level name

// Applies a looked-up entry to one level and its lock.
void applyentry(int entry, int mode, int& level, int& lock) {
    // An entry above infolock is a locking name: entry 8 (NORMAL) gives level 3, and only mode 1
    // sets the lock. A plain name changes a level only while it is unlocked.
    if (entry > infolock) {
        level = entry - infolock;
        if (mode == 1) lock = infolock;
        return;
    }
    if (lock == 0) level = entry;
}

}  // namespace

int findinfoname(std::string_view name) {
    auto t = trimright(name);
    // A name longer than any stored name cannot match.
    if (t.size() > namelen) return 0;
    int found = 0;
    for (int i = 1; i <= static_cast<int>(infonames.size()); ++i) {
        auto entry = infonames[i - 1];
        // An exact match wins even over other prefix matches, and the comparison is
        // case-sensitive. For example, "no" matches none and normal and gives -1, "non" gives 1,
        // and an empty name matches every entry and gives -1.
        if (entry.substr(0, t.size()) != t) continue;
        if (entry == t) return i;
        if (found != 0) return -1;
        found = i;
    }
    return found;
}

void setinfolevel(std::string& text, int mode) {
    if (mode < 0) {
        msgrecord.screenlevel = msgrecord.protolevel = infonormal;
        msgrecord.screenlock = msgrecord.protolock = 0;
        return;
    }
    int screen = 0, proto = 0;
    auto comma = text.find(',');
    if (comma == std::string::npos) {
        screen = proto = findinfoname(text);
    } else {
        screen = findinfoname(std::string_view(text).substr(0, comma));
        auto rest = std::string_view(text).substr(comma + 1);
        // Skips the blanks, control characters and DEL that follow the comma.
        auto from = std::find_if(rest.begin(), rest.end(),
                                 [](unsigned char c) { return c > ' ' && c != 127; });
        proto = findinfoname(rest.substr(static_cast<std::size_t>(from - rest.begin())));
    }
    if (screen <= 0 || proto <= 0) {
        errormsg("Illegal information level " + pushqstr(text) + ".");
        return;
    }
    applyentry(screen, mode, msgrecord.screenlevel, msgrecord.screenlock);
    applyentry(proto, mode, msgrecord.protolevel, msgrecord.protolock);

    // Level plus lock minus 1 selects the shown name: level 3 with lock 5 gives entry 8, "NORMAL".
    auto screenname = infonames[msgstate.screenlevel + msgstate.screenlock - 1];
    auto protoname = infonames[msgstate.protolevel + msgstate.protolock - 1];
    if (screenname == protoname) {
        text.assign(screenname);
        return;
    }
    text.assign(screenname);
    text += ',';
    text += protoname;
}

void saveinfolevels() {
    msgrecord.savedscreen = msgstate.screenlevel;
    msgrecord.savedproto = msgstate.protolevel;
}

int maxinfolevel() { return std::max(msgstate.screenlevel, msgstate.protolevel); }
