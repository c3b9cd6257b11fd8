/*
 * Checks the special variables whose values drive settings: echo, digits, timing, prompt, info and
 * protocol. Setting one through set stores the text and applies it to settingsrecord or msgstate;
 * a refused value writes an error and the variable gets its previous value back. The tests zero
 * varrecord.count before calling applysetting or applysettings directly, and macro levels with
 * their own copies give the outer setting back when they end. The protocol tests also check what
 * happens, with execrecord.safemode set, to a file opened before it was set.
 */
#include <string>

#include "foundation/infolevels.h"
#include "foundation/records.h"
#include "language/records.h"
#include "language/varcommands.h"
#include "vartest.h"

namespace {

using SpecialVars = VarTest;
using SpecialVarsDeathTest = VarTest;

// Steps run in order on one echo setting. Lower-case on, full and large give 2, 3 and 4; upper
// case gives the negative, locked form, so the following "on" keeps -1 and puts "OFF" back without
// an error, while another upper-case value such as LARGE replaces the lock. Unset and NULL both
// give 0.
TEST_F(SpecialVars, EchoModesAndLocks) {
    struct Step {
        const char* value;  // nullptr: unset
        int echo;
        const char* stored;
    };
    const Step steps[] = {
        {"on", 2, "on"},        {"full", 3, "full"}, {"OFF", -1, "OFF"},    {"on", -1, "OFF"},
        {"LARGE", -4, "LARGE"}, {nullptr, 0, ""},    {"large", 4, "large"}, {"NULL", 0, "NULL"},
    };
    for (const auto& s : steps) {
        if (s.value) {
            set("echo", s.value);
        } else {
            // With varrecord.count at zero, applysetting treats echo as unset: the setting becomes
            // 0 and the value reads "".
            varrecord.count = 0;
            applysetting("echo");
        }
        EXPECT_FALSE(msgstate.error) << s.value;
        EXPECT_EQ(settingsrecord.echo, s.echo) << (s.value ? s.value : "unset");
        EXPECT_EQ(value("echo"), s.stored);
    }
}

struct RefusedValue {
    const char* name;
    const char* value;
};
// Echo values must match exactly, so mixed case, a leading blank or empty text fail; digits must
// be a whole number from 1 to 15 and timing a number. A 7 behind twenty blanks is refused, unlike
// the shorter padded texts accepted in NumbersAndPromptAreRead.
const RefusedValue refusedvalues[] = {
    {"echo", "On"},
    {"echo", " on"},
    {"echo", ""},
    {"digits", "0"},
    {"digits", "16"},
    {"digits", "abc"},
    {"digits", ""},
    {"digits", "1.5"},
    {"timing", "soon"},
    {"timing", "1e"},
    {"digits", "                    7"},
};

// Each case first sets known good values; after the refusal those settings and stored texts must
// remain, and the screen must hold exactly one error line.
TEST_F(SpecialVars, RefusedValuesKeepTheSetting) {
    for (const auto& c : refusedvalues) {
        restart();
        set("echo", "full");
        set("digits", "9");
        set("timing", "3");
        takescreen();
        set(c.name, c.value);
        EXPECT_TRUE(msgstate.error) << c.name << "=" << c.value;
        EXPECT_EQ(takescreen(), std::string("*** ERROR: Illegal value \"") + c.value +
                                    "\" for the variable \"" + c.name + "\".\n");
        EXPECT_EQ(settingsrecord.echo, 3);
        EXPECT_EQ(settingsrecord.digits, 9);
        EXPECT_EQ(settingsrecord.timing, 3.0);
        EXPECT_EQ(value("echo"), "full");
        EXPECT_EQ(value("digits"), "9");
    }
}

// Blanks anywhere in a number are dropped, so "1 5" reads 15; an empty timing reads 0 and NULL
// gives the Settings default back; prompt keeps only its first 100 characters and NULL clears it.
TEST_F(SpecialVars, NumbersAndPromptAreRead) {
    set("digits", "   12   ");
    EXPECT_EQ(settingsrecord.digits, 12);
    set("digits", "1 5");
    EXPECT_EQ(settingsrecord.digits, 15);
    set("timing", "2.5");
    EXPECT_EQ(settingsrecord.timing, 2.5);
    set("timing", "7");
    EXPECT_EQ(settingsrecord.timing, 7.0);
    set("timing", "");
    EXPECT_EQ(settingsrecord.timing, 0.0);
    set("timing", "NULL");
    EXPECT_EQ(settingsrecord.timing, Settings{}.timing);
    EXPECT_EQ(settingsrecord.timing, 1.0000000200408773e20);
    set("prompt", std::string(150, 'p'));
    EXPECT_EQ(settingsrecord.prompt, std::string(100, 'p'));
    set("prompt", "NULL");
    EXPECT_EQ(settingsrecord.prompt, "");
    EXPECT_FALSE(msgstate.error);
}

// Only the lower-case names are special: Echo and DIGITS are ordinary variables, so the settings
// keep their starting values 0 and 6.
TEST_F(SpecialVars, NamesAreCaseSignificant) {
    set("Echo", "garbage");
    set("DIGITS", "99");
    EXPECT_FALSE(msgstate.error);
    EXPECT_EQ(settingsrecord.echo, 0);
    EXPECT_EQ(settingsrecord.digits, 6);
}

// A prefix of a level name is accepted and stored in full, "fu" as "full". One level sets both
// saved levels, a comma separates screen from protocol level, NULL sets both back to infonormal,
// and a refused value keeps the stored text and levels.
TEST_F(SpecialVars, InfoSetsTheSavedLevelsAndIsWrittenCanonically) {
    set("info", "fu");
    EXPECT_EQ(value("info"), "full");
    EXPECT_EQ(msgstate.screenlevel, infofull);
    EXPECT_EQ(msgstate.savedscreen, infofull);
    EXPECT_EQ(msgstate.savedproto, infofull);
    set("info", "bogus");
    EXPECT_TRUE(msgstate.error);
    EXPECT_EQ(value("info"), "full");
    EXPECT_EQ(msgstate.savedscreen, infofull);
    set("info", "minimal,debug");
    EXPECT_EQ(msgstate.savedscreen, infominimal);
    EXPECT_EQ(msgstate.savedproto, infodebug);
    set("info", "NULL");
    EXPECT_EQ(msgstate.savedscreen, infonormal);
    EXPECT_EQ(msgstate.savedproto, infonormal);
}

// A pending error flag does not stop applysettings; with the store emptied, info reads as unset
// and the saved screen level returns to infonormal.
TEST_F(SpecialVars, PendingErrorDoesNotStopReapplying) {
    set("info", "full");
    seterrflag();
    varrecord.count = 0;
    applysettings();
    EXPECT_TRUE(msgstate.error);
    EXPECT_EQ(msgstate.savedscreen, infonormal);
}

// Macro locals set to NULL hold the settings while the level lasts; leaving it reapplies the outer
// values, echo unset as 0 and digits 10.
TEST_F(SpecialVars, MacroLocalsLastUntilTheLevelEnds) {
    set("digits", "10");
    entermacro({}, {{"echo", "NULL"}, {"digits", "NULL"}});
    set("echo", "full");
    set("digits", "3");
    EXPECT_EQ(settingsrecord.echo, 3);
    EXPECT_EQ(settingsrecord.digits, 3);
    leavemacro();
    EXPECT_EQ(settingsrecord.echo, 0);
    EXPECT_EQ(settingsrecord.digits, 10);
}

// Setting protocol opens the file for appending, so "before" stays; messages appear with four
// leading blanks. Setting it again to the same name keeps writing to the file, while an empty name
// or unsetting it closes it so later messages are not kept.
TEST_F(SpecialVars, ProtocolAppendsToItsFile) {
    const auto file = path("proto.txt");
    { std::ofstream(file) << "before"; }
    set("protocol", file);
    EXPECT_FALSE(msgstate.error);
    writemsg(1, "first");
    set("protocol", file);  // the same name again: closed and opened anew
    writemsg(1, "second");
    set("protocol", "");
    writemsg(1, "not kept");
    EXPECT_EQ(readfile(file), "before\n    first\n    second\n");
    set("protocol", file);
    writemsg(1, "third");
    varrecord.count = 0;
    applysetting("protocol");
    writemsg(1, "gone");
    EXPECT_EQ(readfile(file), "before\n    first\n    second\n    third\n");
}

// A directory cannot be opened as protocol: the error goes into the previous file, which stays
// open and keeps receiving messages.
TEST_F(SpecialVars, RefusedProtocolKeepsThePreviousFile) {
    const auto file = path("proto.txt");
    set("protocol", file);
    set("protocol", dir.string());
    EXPECT_TRUE(msgstate.error);
    EXPECT_EQ(value("protocol"), file);
    writemsg(1, "still here");
    EXPECT_EQ(readfile(file), "*** ERROR: Illegal value \"" + dir.string() +
                                  "\" for the variable \"protocol\".\n" + "    still here\n");
}

// With execrecord.safemode set, the end of a macro level and an unset of an unknown name both
// reapply settings, yet the protocol opened earlier stays open because its name did not change.
TEST_F(SpecialVars, ProtocolOpenedBeforeSafeModeSurvivesReapplying) {
    const auto file = path("proto.txt");
    set("protocol", file);
    execrecord.safemode = true;
    entermacro();
    leavemacro();
    clearerrflag();
    Word nothing;
    nothing.text = "nothing";
    variablecmd(*ev, "unset", {&nothing, 1}, 1);
    writemsg(1, "kept");
    EXPECT_EQ(readfile(file), "    kept\n");
}

// A macro level that closed the protocol for itself gives the file opened before safe mode back
// when it ends: no new name, so it is not refused.
TEST_F(SpecialVars, ProtocolOpenedBeforeSafeModeComesBackAfterAMacro) {
    const auto file = path("proto.txt");
    set("protocol", file);
    execrecord.safemode = true;
    entermacro({}, {{"protocol", "NULL"}});
    set("protocol", "");
    writemsg(1, "not kept");
    leavemacro();
    writemsg(1, "kept");
    EXPECT_EQ(readfile(file), "    kept\n");
}

// With execrecord.safemode set, switching protocol to a different file name ends the program with
// exit code 1.
TEST_F(SpecialVarsDeathTest, ChangedProtocolNameIsCheckedInSafeMode) {
    set("protocol", path("proto.txt"));
    execrecord.safemode = true;
    EXPECT_EXIT((screenrecord = &std::cerr, set("protocol", path("other.txt"))),
                ::testing::ExitedWithCode(1), "FATAL ERROR: .*estricted filename");
}

}  // namespace
