#include "foundation/safenames.h"
#include "foundation/execrecord.h"
#include "foundation/messages.h"
#include "foundation/records.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>

namespace {

const std::string letters31(31, 'a');
const std::string letters32(32, 'a');
const std::string longdir = "/" + std::string(179, 'd');  // 180 characters

struct NameCase {
    const char* safedir;
    std::string name;
    const char* refusal;
};

// Names that pass in safe mode; the safe directory is blank unless given.
const NameCase accepted[] = {
    {"", "plot.ps", nullptr},
    {"", "a", nullptr},
    {"", letters31, nullptr},
    {"", "./" + letters31, nullptr},
    {"", "out_1-B.grf   ", nullptr},  // trailing blanks ignored
    {"", "./x", nullptr},
    {"/srv/safe", "/srv/safe/deep/er dir/f+1", nullptr},  // below the directory anything goes
    {"/srv/safe", "/srv/safe/" + std::string(30, 'b'),
     nullptr},  // 31 after the directory, "/" included
    {"/srv/safe/", "/srv/safe/" + std::string(31, 'b'), nullptr},
    {"  /srv/safe", "/srv/safe/x", nullptr},  // leading blanks of the directory
    {"/srv/safe/", "/srv/safe/x", nullptr},
    {"/srv/safe", "/srv/safe/", nullptr},  // the "/" is the tail
    {"/srv/safe", "plain", nullptr},       // the current directory stays allowed
    {longdir.c_str(), longdir + "/" + std::string(19, 'f'), nullptr},  // 200 in all
};

// Names refused in safe mode, with the start of the fatal message.
const NameCase refused[] = {
    {"", "", "Empty restricted filename\\."},
    {"", "    ", "Empty restricted filename\\."},
    {"", "./", "Empty restricted filename\\."},
    {"", letters32, "Restricted filename too long\\."},
    {"", "./" + letters32, "Restricted filename too long\\."},
    {"", "a..b", "Restricted filename with \"\\.\\.\" is illegal\\."},
    {"", "...", "Restricted filename with \"\\.\\.\" is illegal\\."},
    {"", "..", "Restricted filename with \"\\.\\.\" is illegal\\."},
    {"", "sub/file", "Illegal restricted filename \"sub/file\"\\."},
    {"", "/etc/passwd", "Illegal restricted filename \"/etc/passwd\"\\."},
    {"", "a b", "Illegal restricted filename \"a b\"\\."},
    {"", "/", "Illegal restricted filename \"/\"\\."},
    {"", "x\xe9", "Illegal restricted filename"},
    {"", ".//x", "Illegal restricted filename \"\\.//x\"\\."},
    // A blank safe directory contains no name.
    {"", "/srv/safe/x", "Illegal restricted filename"},
    {"/srv/safe", "/srv/safe", "Empty restricted filename\\."},
    {"/srv/safe/", "/srv/safe/", "Empty restricted filename\\."},
    {"/srv/safe", "/srv/safeX/f", "Illegal restricted filename \"/srv/safeX/f\"\\."},
    {"/srv/safe", "/srv/safe/../etc/passwd", "Restricted filename with \"\\.\\.\" is illegal\\."},
    {"/srv/safe", "/srv/safe/" + std::string(31, 'b'), "Restricted filename too long\\."},
    {"/srv/safe", "/srv/safe/" + std::string(32, 'b'), "Restricted filename too long\\."},
    {longdir.c_str(), longdir + "/" + std::string(20, 'f'), "Restricted filename too long\\."},
    {"/srv/safe", "/srv/safe/" + std::string(200, 'b'), "Restricted filename too long\\."},
};

// The name passes: safename returns and writes nothing. Run in a process of its own, so that a
// refusal, which ends the program, fails the test instead of ending the test program.
void expectaccepted(bool safemode, const char* safedir, const std::string& name) {
    EXPECT_EXIT(
        {
            screenrecord = &std::cerr;
            execrecord.safemode = safemode;
            execrecord.safedir = safedir;
            safename(name);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "^$")
        << "dir \"" << safedir << "\" name \"" << name << '"';
}

TEST(SafeNamesDeathTest, OutsideSafeModeEverythingPasses) {
    for (const char* name : {"", "/etc/passwd", "../x", "a b"}) expectaccepted(false, "", name);
    expectaccepted(false, "", letters32 + letters32);
}

TEST(SafeNamesDeathTest, AcceptedInSafeMode) {
    for (const auto& c : accepted) expectaccepted(true, c.safedir, c.name);
}

TEST(SafeNamesDeathTest, RefusedInSafeModeEndTheProgram) {
    for (const auto& c : refused) {
        EXPECT_EXIT(
            {
                screenrecord = &std::cerr;
                execrecord.safemode = true;
                execrecord.safedir = c.safedir;
                safename(c.name);
                std::cerr << "returned";
            },
            testing::ExitedWithCode(1), std::string("^\\*\\*\\* FATAL ERROR: ") + c.refusal)
            << "dir \"" << c.safedir << "\" name \"" << c.name << '"';
    }
}

}  // namespace
