/*
 * Checks how information levels are named and set. findinfoname must resolve abbreviations and
 * case. setinfolevel sets the screen and protocol levels from one name or a pair of names, locks a
 * level given in upper case against later lower-case settings, and writes the text back in full. A
 * wrong name must set the error flag, print one error line and leave every level and lock as it
 * was. maxinfolevel must give the larger of the two levels.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "foundation/infolevels.h"
#include "foundation/messages.h"
#include "foundation/records.h"
#include "foundation/reset.h"

namespace {

// Lower-case names give entries 1 to 5 and upper-case names 5 more (DEBUG 10, NOR 8). A start
// shared by two names, such as "n" or "no", gives -1, as do empty and blank texts. An unknown or
// mixed-case name gives 0. Trailing blanks are ignored, leading ones are not.
TEST(InfoLevels, NameLookup) {
    struct Case {
        const char* name;
        int entry;
    } cases[] = {
        {"none", 1},   {"minimal", 2},  {"normal", 3},     {"full", 4}, {"debug", 5},
        {"DEBUG", 10}, {"f", 4},        {"nor", 3},        {"NOR", 8},  {"m", 2},
        {"non", 1},    {"debug   ", 5}, {"n", -1},         {"no", -1},  {"N", -1},
        {"NO", -1},    {"", -1},        {"   ", -1},       {"Full", 0}, {" full", 0},
        {"fully", 0},  {"minimalx", 0}, {"minimal  x", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(findinfoname(c.name), c.entry) << "[" << c.name << "]";
}

struct LevelCase {
    const char* setup;  // given first through the variable (mode 1), or nullptr
    const char* text;
    int mode;
    int screen, proto, screenlock, protolock;
    const char* writeback;
};

// "FULL" sets both levels to 4 and both locks to 5, so a later "none" changes nothing in mode 1 or
// 0. After "none,DEBUG", "full" sets only the unlocked screen level, giving back "full,DEBUG".
// Mode -1 gives levels 3 and no locks, leaving the text as given.
const LevelCase levelcases[] = {
    {nullptr, "full", 1, 4, 4, 0, 0, "full"},
    {nullptr, "fu", 1, 4, 4, 0, 0, "full"},
    {nullptr, "FULL", 1, 4, 4, 5, 5, "FULL"},
    {"FULL", "none", 1, 4, 4, 5, 5, "FULL"},
    {"FULL", "none", 0, 4, 4, 5, 5, "FULL"},
    {nullptr, "debug,none", 1, 5, 1, 0, 0, "debug,none"},
    {nullptr, "debug, none", 0, 5, 1, 0, 0, "debug,none"},
    {nullptr, "min,\t debug", 1, 2, 5, 0, 0, "minimal,debug"},
    {nullptr, "normal,NONE", 1, 3, 1, 0, 5, "normal,NONE"},
    {nullptr, "DEBUG,debug", 1, 5, 5, 5, 0, "DEBUG,debug"},
    {nullptr, "NORMAL", 0, 3, 3, 0, 0, "normal"},
    {"NORMAL", "FULL", 0, 4, 4, 5, 5, "FULL"},
    {"none,DEBUG", "full", 1, 4, 5, 0, 5, "full,DEBUG"},
    {"FULL", "anything", -1, 3, 3, 0, 0, "anything"},
};

class InfoLevelSetting : public ::testing::Test {
protected:
    std::ostringstream screen;
    // The message settings as at program start, the terminal captured.
    void fresh() {
        resetfoundation();
        screen.str("");
        screenrecord = &screen;
    }
    void SetUp() override { fresh(); }
    void TearDown() override { resetfoundation(); }
};

TEST_F(InfoLevelSetting, NamesPairsLocksAndWriteBack) {
    for (const auto& c : levelcases) {
        fresh();
        if (c.setup) {
            std::string setup = c.setup;
            setinfolevel(setup, 1);
        }
        std::string text = c.text;
        setinfolevel(text, c.mode);
        EXPECT_EQ(msgstate.screenlevel, c.screen) << c.text;
        EXPECT_EQ(msgstate.protolevel, c.proto) << c.text;
        EXPECT_EQ(msgstate.screenlock, c.screenlock) << c.text;
        EXPECT_EQ(msgstate.protolock, c.protolock) << c.text;
        EXPECT_EQ(text, c.writeback) << c.text;
        EXPECT_FALSE(msgstate.error) << c.text;
    }
    EXPECT_EQ(screen.str(), "");
}

TEST_F(InfoLevelSetting, WrongNamesChangeNothing) {
    const char* wrong[] = {"no",    "n",     "NO",    "Full",          "", "full,none,debug",
                           "full,", ",full", " full", "debug,nonsense"};
    for (const char* name : wrong) {
        fresh();
        // The levels are set apart from the start values, so a name that wrongly changed one would
        // show.
        msgrecord.screenlevel = 2;
        msgrecord.protolevel = 4;
        msgrecord.protolock = 5;
        std::string text = name;
        setinfolevel(text, 1);
        EXPECT_TRUE(msgstate.error) << name;
        EXPECT_EQ(text, name);
        EXPECT_EQ(msgstate.screenlevel, 2) << name;
        EXPECT_EQ(msgstate.protolevel, 4) << name;
        EXPECT_EQ(msgstate.screenlock, 0) << name;
        EXPECT_EQ(msgstate.protolock, 5) << name;
        EXPECT_EQ(screen.str(),
                  std::string("*** ERROR: Illegal information level \"") + name + "\".\n");
    }
}

TEST_F(InfoLevelSetting, MaxInfoLevel) {
    msgrecord.screenlevel = 2;
    msgrecord.protolevel = 4;
    EXPECT_EQ(maxinfolevel(), 4);
    msgrecord.screenlevel = 5;
    EXPECT_EQ(maxinfolevel(), 5);
}

}  // namespace
