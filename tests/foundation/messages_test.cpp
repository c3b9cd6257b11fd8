/*
 * Checks the message writer. writemsg must lay a text out in lines behind the prefix of its level,
 * and pushed arguments must join the text, with line breaks only from the message's own text. Each
 * level must reach its share of the terminal, the redirection unit and the protocol file. The
 * error flag, flush control and silent parallel workers are checked too. Each test starts from
 * resetfoundation with the terminal captured in a string stream and a fresh directory for files.
 * The death tests check which messages end the process, with which status, and what the files
 * keep.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <new>
#include <sstream>
#include <string>

#include "foundation/execrecord.h"
#include "foundation/messages.h"
#include "foundation/printargs.h"
#include "foundation/records.h"
#include "foundation/reset.h"
#include "foundation/units.h"
#include "testdir.h"

namespace fs = std::filesystem;

namespace {

class Messages : public ::testing::Test {
protected:
    std::ostringstream screen;
    fs::path dir;

    void SetUp() override {
        resetfoundation();
        resetexecrecord();
        screenrecord = &screen;
        dir = freshtestdir();
    }
    void TearDown() override {
        resetfoundation();
        resetexecrecord();
        fs::remove_all(dir);
    }
    std::string path(const char* name) const { return (dir / name).string(); }
    static std::string get(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Returns what was written and clears it, so each check sees only the last message.
    std::string takescreen() {
        auto s = screen.str();
        screen.str("");
        return s;
    }
};

struct LayoutCase {
    int level;
    const char* text;
    const char* lines;
};

// Fatal, error and warning prefixes indent their further lines to the prefix width, level 3
// indents by four blanks, and level 13 by none. Trailing blanks are cut, and an error line left
// empty loses its blank after the colon. "@_" squeezes blanks only at the start of the text, and
// "%%" prints one "%".
constexpr LayoutCase layoutcases[] = {
    {-3, "Out of luck.", "*** FATAL ERROR: Out of luck.\n"},
    {-3, "first@/second", "*** FATAL ERROR: first\n                 second\n"},
    {-2, "one@/two@/three", "*** ERROR: one\n           two\n           three\n"},
    {-1, "careful@/again", "*** WARNING: careful\n             again\n"},
    {3, "said@/more", "    said\n    more\n"},
    {13, "bare@/line", "bare\nline\n"},
    {-2, "@/after", "*** ERROR:\n           after\n"},
    {3, "@/after", " \n    after\n"},
    {3, "end@/", "    end\n \n"},
    {-2, "a@/@/b", "*** ERROR: a\n \n           b\n"},
    {-2, "   ", "*** ERROR:\n"},
    {13, "", " \n"},
    {3, "  two  trailing  blanks    ", "      two  trailing  blanks\n"},
    {3, "@_  lots   of    blanks  ", "    lots of blanks\n"},
    {3, "@_a @/  b", "    a\n     b\n"},
    {3, "x @_ y", "    x @_ y\n"},
    {3, "100%% sure", "    100% sure\n"},
    {3, "a @ / b", "    a @ / b\n"},
};

TEST_F(Messages, LinesPrefixesAndIndents) {
    for (const auto& c : layoutcases) {
        writemsg(c.level, c.text);
        EXPECT_EQ(takescreen(), c.lines) << c.level << " [" << c.text << "]";
    }
}

TEST_F(Messages, ArgumentsJoinTheLayout) {
    // "@_" squeezes blanks of the arguments too.
    writemsg(3, "@_" + pushstr("   x    y ") + "  " + pushint(-7));
    EXPECT_EQ(takescreen(), "    x y -7\n");
    plainmsg(3, "printed " + pushstr("line"));
    EXPECT_EQ(takescreen(), "printed line\n");
    plainmsg(-1, "kept");
    EXPECT_EQ(takescreen(), "*** WARNING: kept\n");
    // A level above every setting writes nowhere.
    plainmsg(std::numeric_limits<int>::max(), "beyond every level");
    EXPECT_EQ(takescreen(), "");
}

// The control characters of texts inserted into errors, warnings and fatal messages reach the
// terminal written visibly; information, such as what print writes, and the message text itself
// go as they are.
TEST_F(Messages, ControlCharactersOfInsertedTexts) {
    // Inserted texts of errors, warnings and fatal messages show their control characters as octal
    // escapes such as \033. Information and the message's own text pass them unchanged.
    const std::string clear = "\033[2J";
    errormsg("Illegal value " + pushqstr(clear + "x") + ".");
    EXPECT_EQ(takescreen(), "*** ERROR: Illegal value \"\\033[2Jx\".\n");
    warnmsg("Careful: " + pushstr("\a"));
    EXPECT_EQ(takescreen(), "*** WARNING: Careful: \\007\n");
    plainmsg(-1, "As a warning " + pushstr("\x7f"));
    EXPECT_EQ(takescreen(), "*** WARNING: As a warning \\177\n");
    writemsg(fatallevel, "Stopped at " + pushqstr("\x1b"));
    EXPECT_EQ(takescreen(), "*** FATAL ERROR: Stopped at \"\\033\"\n");
    plainmsg(3, pushstr(clear));
    EXPECT_EQ(takescreen(), clear + "\n");
    writemsg(3, "Said " + pushstr(clear));
    EXPECT_EQ(takescreen(), "    Said " + clear + "\n");
    errormsg("Own text \a");
    EXPECT_EQ(takescreen(), "*** ERROR: Own text \a\n");
}

// "@/" starts a new line in the message's own text only: a text put into the message shows it as
// written, also where the text meets the message's own "@" or "/", unless the text was pushed as
// own text, as print and error push their words.
TEST_F(Messages, OnlyTheOwnTextBreaksLines) {
    struct Case {
        const char* what;
        int level;
        std::string (*build)();
        const char* lines;
    };
    // The "a slot that held own text" case checks that a slot once filled by pushowntext goes back
    // to plain text when it is used again.
    const Case cases[] = {
        {"a name", errorlevel, [] { return "Cannot read " + pushqstr("a@/b") + "."; },
         "*** ERROR: Cannot read \"a@/b\".\n"},
        {"a value that forges a line", errorlevel,
         [] { return "Illegal value " + pushqstr("1@/*** ERROR: forged") + "."; },
         "*** ERROR: Illegal value \"1@/*** ERROR: forged\".\n"},
        {"information", 12, [] { return "Plot file " + pushstr("a@/b.ps") + " written."; },
         "Plot file a@/b.ps written.\n"},
        {"a value ending in @", 3, [] { return pushstr("a@") + "/b"; }, "    a@/b\n"},
        {"a value beginning with /", 3, [] { return "a@" + pushstr("/b"); }, "    a@/b\n"},
        {"a value with a width", 3, [] { return pushstrw("@/", -4) + "x"; }, "    @/  x\n"},
        {"squeezed", 3, [] { return "@_" + pushstr("  a  @/  b") + " @/ c"; },
         "    a @/ b\n     c\n"},
        {"own text", 12, [] { return pushowntext("a@/b"); }, "a\nb\n"},
        {"own text of an error", errorlevel, [] { return pushowntext("\033@/x"); },
         "*** ERROR: \\033\n           x\n"},
        {"own text beside a value", 3, [] { return pushowntext("a@") + pushstr("/b"); },
         "    a@/b\n"},
        {"a slot that held own text", 3,
         [] {
             writemsg(flushlevel, pushowntext("x"));  // a message that writes nothing
             return pushstr("a@/b");
         },
         "    a@/b\n"},
    };
    for (const auto& c : cases) {
        writemsg(c.level, c.build());
        EXPECT_EQ(takescreen(), c.lines) << c.what;
    }
}

TEST_F(Messages, LongLinesAreCutBehindThePrefix) {
    std::string text(linelen, 'a');
    text[linelen - 1] = 'z';
    // The text fills a whole line after the prefix, so the output is linelen characters plus the
    // newline and the final z is cut away.
    errormsg(text);
    auto out = takescreen();
    EXPECT_EQ(out.size(), std::size_t(linelen) + 1);
    EXPECT_EQ(out.substr(0, 12), "*** ERROR: a");
    EXPECT_EQ(out.find('z'), std::string::npos);
    // A message text beyond linelen is cut before it is split into lines.
    writemsg(13, std::string(linelen, 'b') + "@/c");
    EXPECT_EQ(takescreen(), std::string(linelen, 'b') + "\n");
}

struct RouteCase {
    const char* what;
    int level, screenlevel, protolevel;
    bool redirected;
    bool toscreen, toredirect, toprotocol;
};

// Information reaches the terminal within the screen level and the protocol within the protocol
// level. When redirected, it goes only to the redirection file, and only within the screen level.
// Errors, warnings and fatal messages reach all three whatever the levels. Level 11 is written
// even at level none, and level 20 is never written.
constexpr RouteCase routecases[] = {
    {"info within both levels", 3, 3, 3, false, true, false, true},
    {"info above the protocol level", 3, 3, 2, false, true, false, false},
    {"info above the screen level only", 3, 2, 4, false, false, false, true},
    {"info above the screen level, redirected", 3, 2, 4, true, false, false, false},
    {"info redirected", 3, 3, 3, true, false, true, false},
    {"info above both levels", 5, 4, 4, false, false, false, false},
    {"echo line at level none", 11, 1, 1, false, true, false, true},
    {"level 20 is never written", 20, 5, 5, false, false, false, false},
    {"error", -2, 1, 1, false, true, false, true},
    {"error redirected", -2, 1, 1, true, true, true, true},
    {"warning redirected", -1, 3, 3, true, true, true, true},
    {"fatal level redirected", -3, 5, 1, true, true, true, true},
};

TEST_F(Messages, RoutingByLevelAndRedirection) {
    for (const auto& c : routecases) {
        auto redir = path("redir.txt"), proto = path("proto.txt");
        fs::remove(redir);
        fs::remove(proto);
        // Both files are removed and opened afresh for each case, and closed at its end, so each
        // case sees only its own message.
        ASSERT_TRUE(openfile(protounit, proto, UnitMode::append));
        ASSERT_TRUE(openfile(firstredirunit + 3, redir, UnitMode::rewrite));
        msgrecord.outunit = c.redirected ? firstredirunit + 3 : 0;
        msgrecord.screenlevel = c.screenlevel;
        msgrecord.protolevel = c.protolevel;
        writemsg(c.level, "routed");
        auto expect = [](bool yes) { return yes ? std::string("routed") : std::string(); };
        auto seen = [](const std::string& s) {
            return s.find("routed") == std::string::npos ? "" : "routed";
        };
        EXPECT_EQ(seen(takescreen()), expect(c.toscreen)) << c.what << ": screen";
        EXPECT_EQ(seen(get(redir)), expect(c.toredirect)) << c.what << ": redirection file";
        EXPECT_EQ(seen(get(proto)), expect(c.toprotocol)) << c.what << ": protocol file";
        closeallunits();
    }
}

// A unit in force that a later command closed counts as no redirection: the message reaches the
// terminal and the protocol, and no file appears.
TEST_F(Messages, ClosedRedirectionUnitActsAsNone) {
    auto proto = path("proto.txt");
    ASSERT_TRUE(openfile(protounit, proto, UnitMode::append));
    msgrecord.outunit = firstredirunit;  // in force but nothing open on it
    errormsg("lost?");
    EXPECT_EQ(takescreen(), "*** ERROR: lost?\n");
    writemsg(3, "shown");
    EXPECT_EQ(takescreen(), "    shown\n");
    EXPECT_EQ(get(proto), "*** ERROR: lost?\n    shown\n");
    // Only the protocol file exists: the redirection unit wrote nothing.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(Messages, ErrorFlagAndArgumentReset) {
    // A warning leaves the error flag clear; an error sets it even when redirected at screen level
    // 1.
    writemsg(-1, "warning");
    EXPECT_FALSE(errflag());
    msgrecord.screenlevel = 1;
    msgrecord.outunit = firstredirunit;
    ASSERT_TRUE(openfile(firstredirunit, path("r.txt"), UnitMode::rewrite));
    errormsg("counted");
    EXPECT_TRUE(errflag());
    clearerrflag();
    seterrflag();
    EXPECT_TRUE(errflag());

    // Every message gives back its own arguments, also one that writes nothing; one that names no
    // slot leaves the arguments pushed for another message.
    pushint(1);
    pushstr("x");
    writemsg(20, "%Ad %Bs");
    EXPECT_EQ(printargs.count, 0);
    pushint(1);
    // A control message names no slot, so the pushed integer stays for a later message.
    writemsg(0, "noflush");
    EXPECT_EQ(printargs.count, 1);
}

// A message written between the pushes of another one (a check that warns while the arguments of
// an error are gathered) takes neither the other's slots nor its place on the stack.
TEST_F(Messages, MessageInsideAnotherKeepsItsArguments) {
    // The warning inside the lambda runs while the error's arguments are half pushed; it must take
    // only its own slots.
    auto checked = [](const char* word) {
        warnmsg("Odd word " + pushqstr(word) + ".");
        plainmsg(3, "checked");
        return word;
    };
    std::string file = pushqstr("a.grf");
    std::string word = pushstr(checked("plot"));
    errormsg("Cannot read " + file + " at " + word + ".");
    EXPECT_EQ(
        takescreen(),
        "*** WARNING: Odd word \"plot\".\nchecked\n*** ERROR: Cannot read \"a.grf\" at plot.\n");
    EXPECT_EQ(printargs.count, 0);
}

TEST_F(Messages, FlushControl) {
    auto proto = path("proto.txt");
    ASSERT_TRUE(openfile(protounit, proto, UnitMode::append));
    struct Case {
        const char* control;
        bool flush;
    } cases[] = {{"noflush", false},
                 {"NOFLUSH", true},
                 {"noflush   ", false},
                 {" noflush", true},
                 {"", true}};
    // Only the exact lower-case "noflush", trailing blanks allowed, turns flushing off; any other
    // control text turns it on.
    for (const auto& c : cases) {
        writemsg(0, c.control);
        EXPECT_EQ(msgstate.flush, c.flush) << "[" << c.control << "]";
    }
    EXPECT_EQ(takescreen(), "");
    // With flushing off the protocol holds "held", and both lines appear once a later control
    // turns flushing on.
    writemsg(0, "noflush");
    writemsg(3, "held");
    EXPECT_EQ(get(proto), "");
    writemsg(0, "on");
    writemsg(3, "now");
    EXPECT_EQ(get(proto), "    held\n    now\n");
}

TEST_F(Messages, ParallelWorkerStaysSilent) {
    // In worker 2 an error at screen level 3 is silent and leaves the flag clear, but it is heard
    // at level 5; with parlevel 1 a warning is heard at level 3.
    execrecord.worker = 2;
    errormsg("quiet");
    EXPECT_EQ(takescreen(), "");
    EXPECT_FALSE(errflag());
    msgrecord.screenlevel = 5;
    errormsg("heard");
    EXPECT_EQ(takescreen(), "*** ERROR: heard\n");
    msgrecord.screenlevel = 3;
    execrecord.parlevel = 1;
    warnmsg("in a loop");
    EXPECT_EQ(takescreen(), "*** WARNING: in a loop\n");
}

// The terminal goes to standard error inside a death test, where the message can be matched.
void toerr() { screenrecord = &std::cerr; }

struct ExitCase {
    const char* what;
    void (*action)();
    int status;
    const char* message;
};

const ExitCase exitcases[] = {
    {"fatal message",
     [] {
         toerr();
         fatalmsg("Boom@/twice.");
     },
     1, "\\*\\*\\* FATAL ERROR: Boom\n                 twice\\.\n"},
    {"thirtieth argument",
     [] {
         toerr();
         for (int i = 0; i < maxprintargs + 1; ++i) pushint(i);
     },
     1, "^\\*\\*\\* FATAL ERROR: Too many print arguments\\.\n$"},
    {"count that needs the thirtieth slot",
     [] {
         toerr();
         for (int i = 0; i < maxprintargs - 1; ++i) pushint(i);
         pushcount(2, "file");
     },
     1, "^\\*\\*\\* FATAL ERROR: Too many print arguments\\.\n$"},
    {"allocation failure",
     [] {
         toerr();
         allocerror("host", 42);
     },
     1, "^\\*\\*\\* FATAL ERROR: Memory allocation error in line 42 of \"host\"\\.\n$"},
    {"allocation failure on top of pending arguments",
     [] {
         toerr();
         pushstr("pending");
         allocerror("host", 7);
     },
     1, "in line 7 of \"host\"\\."},
    {"allocation failure with the stack full",
     [] {
         toerr();
         for (int i = 0; i < maxprintargs - 1; ++i) pushint(i);
         allocerror("host", 7);
     },
     1, "^\\*\\*\\* FATAL ERROR: Too many print arguments\\.\n$"},
    {"operator new out of memory",
     [] {
         toerr();
         installallochandler("host");
         std::get_new_handler()();
     },
     1, "Memory allocation error in line 0 of \"host\"\\."},
    {"uncaught bad_alloc",
     [] {
         toerr();
         installallochandler("host");
         try {
             throw std::bad_alloc();
         } catch (...) {
             std::terminate();
         }
     },
     1, "Memory allocation error in line 0 of \"host\"\\."},
    {"normal stop", [] { stopprog(); }, 0, "^$"},
    {"redirection file that cannot be written",
     [] {
         toerr();
         openfile(firstredirunit, "/dev/full", UnitMode::rewrite);
         msgrecord.outunit = firstredirunit;
         writemsg(3, "lost");
     },
     1, "^\\*\\*\\* FATAL ERROR: Cannot write file \"/dev/full\"\\.\n$"},
    {"protocol file that cannot be written",
     [] {
         toerr();
         openfile(protounit, "/dev/full", UnitMode::append);
         errormsg("seen");
     },
     1, "^\\*\\*\\* ERROR: seen\n\\*\\*\\* FATAL ERROR: Cannot write file \"/dev/full\"\\.\n$"},
    {"standard output that cannot be written",
     [] {
         std::freopen("/dev/full", "w", stdout);
         writemsg(3, "lost");
         finishoutput();
     },
     1, "^\\*\\*\\* FATAL ERROR: Cannot write standard output\\.\n$"},
    {"stop with standard output that cannot be written",
     [] {
         std::freopen("/dev/full", "w", stdout);
         writemsg(3, "lost");
         stopprog();
     },
     1, "^\\*\\*\\* FATAL ERROR: Cannot write standard output\\.\n$"},
};

TEST(MessagesDeathTest, ProcessEndAndStatus) {
    // The threadsafe style runs each death test in a fresh process, so files opened by earlier
    // cases stay out of it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const auto& c : exitcases)
        EXPECT_EXIT(c.action(), ::testing::ExitedWithCode(c.status), c.message) << c.what;
}

TEST_F(Messages, FatalEndKeepsWhatTheFilesWereGiven) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto redir = path("redir.txt"), proto = path("proto.txt");
    EXPECT_EXIT(
        {
            openfile(protounit, proto, UnitMode::append);
            openfile(firstredirunit, redir, UnitMode::rewrite);
            msgrecord.outunit = firstredirunit;
            writemsg(0, "noflush");
            writemsg(3, "before");
            fatalmsg("Stop.");
        },
        ::testing::ExitedWithCode(1), "");
    // A fatal end still writes the held "before" to the redirection file. The protocol gets only
    // the fatal message, since redirected information does not reach it.
    EXPECT_EQ(get(redir), "    before\n*** FATAL ERROR: Stop.\n");
    EXPECT_EQ(get(proto), "*** FATAL ERROR: Stop.\n");
}

TEST(MessagesDeathTest, OtherUncaughtExceptionsStillAbort) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The handler turns only bad_alloc into the allocation message, so any other uncaught
    // exception must still end the process abnormally.
    EXPECT_DEATH(
        {
            installallochandler("host");
            try {
                throw std::runtime_error("other");
            } catch (...) {
                std::terminate();
            }
        },
        "");
}

}  // namespace
