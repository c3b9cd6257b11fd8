/*
 * Tests the message argument slots. Each push call stores a value in the next slot of the global
 * printargs record and returns a placeholder that names the slot by letter, starting at A, and
 * fmtmsg later replaces those placeholders with the slot values. The slot count is shared state,
 * so each case calls resetfoundation first to make its pushes start again at A. The cases cover
 * placeholder spelling, widths and real forms, unreadable placeholders, the line-length limit,
 * popargs giving slots back, visible control characters and the cutting of long texts.
 */
#include <gtest/gtest.h>

#include <numbers>
#include <string>

#include "foundation/printargs.h"
#include "foundation/records.h"
#include "foundation/reset.h"

namespace {

// Joins the parts of a message text in order.
std::string join(std::initializer_list<std::string_view> parts) {
    // Elements of a braced list are evaluated left to right, so pushes inside the list take their
    // slots in the order they are written.
    std::string text;
    for (auto part : parts) text += part;
    return text;
}

struct PlaceholderCase {
    const char* what;
    std::string (*push)();
    const char* placeholder;
};

// Widths take a three-character field and decimals a two-character one; a width that does not fit,
// such as 10000 in three characters, is written as asterisks. A count takes two slots, the number
// and then the noun.
const PlaceholderCase placeholdercases[] = {
    {"text", [] { return pushstr("abc"); }, "%As"},
    {"quoted text", [] { return pushqstr("abc"); }, "\"%As\""},
    {"text with width", [] { return pushstrw("abc", -10); }, "%A -10s"},
    {"text width beyond its field", [] { return pushstrw("abc", 10000); }, "%A****s"},
    {"integer", [] { return pushint(5); }, "%Ad"},
    {"integer with width", [] { return pushintw(5, 2); }, "%A  2d"},
    {"integer width beyond its field", [] { return pushintw(5, 1000); }, "%A***d"},
    {"real", [] { return pushreal(1.0, 12); }, "%A 12r"},
    {"fixed", [] { return pushfix(3.14159, 8, 3); }, "%A  8. 3f"},
    {"scientific", [] { return pushexp(3.14159, 12, 4); }, "%A 12. 4e"},
    {"count", [] { return pushcount(3, "entry"); }, "%Ad %Bs"},
};

TEST(PrintArgs, PlaceholderTexts) {
    for (const auto& c : placeholdercases) {
        resetfoundation();
        EXPECT_EQ(c.push(), c.placeholder) << c.what;
    }
    resetfoundation();
    pushint(1);
    // Slot A is already taken by pushint, so the text goes to B and the count's two values go to C
    // and D, which leaves four slots used.
    EXPECT_EQ(pushstr("x"), "%Bs");
    EXPECT_EQ(pushcount(2, "x"), "%Cd %Ds");
    EXPECT_EQ(printargs.count, 4);
    // The letter is 'A' plus the count, so a count of 26 gives the character after Z.
    printargs.count = 26;
    EXPECT_EQ(pushstr("x"), "%[s");  // the character after Z: no slot letter for the formatter
    // Resets so that the forced count of 26 does not carry into later tests.
    resetfoundation();
}

// A message text built by pushing its arguments, and what the formatter makes of it.
struct FormatCase {
    const char* what;
    std::string (*build)();
    const char* result;
};

const FormatCase formatcases[] = {
    {"percent signs", [] { return std::string("100%% sure, 5%"); }, "100% sure, 5"},
    {"a blank after a percent sign is a placeholder",
     [] {
         pushstr("W");
         pushstr("X");
         pushstr("Y");
         // "% s" reads as a placeholder without a letter, so it takes the slot after B, which is
         // Y. The four characters "% su" are consumed, which leaves "ure".
         return std::string("%Bs or % sure");
     },
     "X or Yure"},
    {"text and integer without widths",
     [] { return pushstr("name   ") + "=" + pushint(-42) + "."; }, "name=-42."},
    {"leading blanks of a text stay",
     [] {
         return join({"[", pushstr("  x "), "]"});
     },
     "[  x]"},
    {"text left-justified", [] { return pushstrw("abc", -10) + "|"; }, "abc       |"},
    {"text right-justified", [] { return pushstrw("abc", 10) + "|"; }, "       abc|"},
    {"text cut to its width", [] { return pushstrw("abc", 2) + "|" + pushstrw("abc", -2) + "|"; },
     "ab|ab|"},
    {"integer wider than its width", [] { return pushintw(12345, 2); }, "12345"},
    {"integer right-justified", [] { return pushintw(12345, 8); }, "   12345"},
    {"integer left-justified", [] { return pushintw(-12, -5) + "|"; }, "-12  |"},
    {"fixed", [] { return pushfix(3.14159, 8, 3); }, "   3.142"},
    {"fixed that does not fit is cut", [] { return pushfix(1e30, 5, 2); }, "*****"},
    {"scientific", [] { return pushexp(12345.678, 12, 2); }, "    1.23E+04"},
    {"real in its shortest form",
     [] {
         return pushreal(1.0, 6) + " " + pushreal(2.5e-5, 6) + " " + pushreal(std::numbers::pi, 3);
     },
     "1.0 2.5E-5 3.14"},
    {"same slot as integer then text",
     [] {
         // A slot filled by pushint can also be read as text, so "%As" prints the same 42.
         return join({pushint(42), " %As"});
     },
     "42 42"},
    {"slots without letters count on",
     [] {
         pushstr("a");
         pushstr("b");
         pushstr("c");
         // Placeholders without a letter go on from the slot after the last one used: A, B, then B
         // named, then C, which gives "ab bc".
         return std::string("%s%s %Bs%s");
     },
     "ab bc"},
    {"count of one", [] { return pushcount(1, "entry   "); }, "1 entry"},
    {"plural", [] { return pushcount(3, "entry"); }, "3 entries"},
    {"plural of child", [] { return pushcount(2, "child"); }, "2 children"},
    {"plural of zero", [] { return pushcount(0, "file"); }, "0 files"},
    {"plural replaces what follows", [] { return pushcount(2, "entry list"); }, "2 entry lists"},
    {"arguments are values, not placeholders", [] { return pushstr("%Bd %%") + pushint(9); },
     "%Bd %%9"},
};

TEST(PrintArgs, FmtmsgFillsPlaceholders) {
    for (const auto& c : formatcases) {
        resetfoundation();
        auto text = c.build();
        EXPECT_EQ(fmtmsg(text), c.result) << c.what << " [" << text << "]";
    }
}

TEST(PrintArgs, GeneralFromASetSlot) {
    resetfoundation();
    // Sets the real of slot A directly, without a push, to show that %g reads the slot's real with
    // a width of 12 and 3 significant digits, right- and left-justified.
    printargs.reals[0] = 3.14159;
    EXPECT_EQ(fmtmsg("%A12.3g|%A-12.3g|"), "        3.14|3.14        |");
}

// Placeholders that cannot be read, or that name a slot outside 1..29, write nothing; the text
// around them stays.
TEST(PrintArgs, UnreadablePlaceholdersWriteNothing) {
    resetfoundation();
    // Fills every slot with the letters a, b, c and so on, so a slot read shows which one it was.
    // With the letters, "%Zs" gives z and the next three "%s" give slots 27 to 29. The fifth
    // placeholder names slot 30 and writes nothing.
    for (int i = 1; i <= maxprintargs; ++i) pushstr(std::string(1, char('a' + i - 1)));
    struct Case {
        const char* text;
        const char* result;
    } cases[] = {
        {"<%[s>", "<>"},
        {"<%A1x2s>", "<>"},
        {"<%A***d>", "<>"},
        {"<%A5.12f>", "<>"},
        {"<%A5.-1e>", "<>"},
        {"<%A-s>", "<>"},
        {"<%A 1 2s>", "<           a>"},
        {"<%Zs%s%s%s%s>", "<z{|}>"},
        {"<%A5%d>", "<%d>"},
        {"<%A5", "<"},
        {"<%A.s>", "<a>"},
    };
    for (const auto& c : cases) EXPECT_EQ(fmtmsg(c.text), c.result) << c.text;
}

TEST(PrintArgs, NothingIsWrittenPastTheLineLength) {
    resetfoundation();
    auto a = pushstr("abc");
    auto b = pushreal(1.0, 99999);
    // A right-justified width of 99999 is clipped to the line, so the blanks come first and "abc"
    // ends exactly at the last column. Everything after that is dropped.
    std::string text = join({"%A99999s", b, "%A-99999s%A12345678901s", std::string(2000, 'x')});
    MsgText out;
    // Pre-filling with '?' shows which characters the formatter itself writes.
    out.fill('?');
    EXPECT_EQ(fmtmsg(text, printargs, out), std::size_t(linelen));
    EXPECT_EQ(std::string(out.data(), 4), "    ");
    EXPECT_EQ(std::string(out.data() + linelen - 3, 3), "abc");
    // The string form comes back without the padding, and the bar that falls beyond the line is
    // not written.
    EXPECT_EQ(fmtmsg("%A-99999s|"), "abc");
    auto left = fmtmsg("|%A-99999s");
    EXPECT_EQ(left, "|abc");
    // The output is blank-filled behind what was written.
    EXPECT_EQ(fmtmsg("%As", printargs, out), 3u);
    EXPECT_EQ(std::string(out.data(), 5), "abc  ");
    EXPECT_EQ(out[linelen - 1], ' ');
}

// What a message gives back: the slots from the lowest one its text names.
TEST(PrintArgs, PopargsGivesBackTheMessagesOwnSlots) {
    struct Case {
        int pushed;
        const char* text;
        int left;
    } cases[] = {
        {2, "%Ad %Bs", 0},        {3, "%Bs", 1}, {3, "%Cd and %Bs", 1}, {3, "%s or %s", 0},
        {2, "no placeholder", 2}, {2, "%Es", 2}, {2, "100%%Ad", 2},     {0, "%As", 0},
        {4, "@_%C  5d %D-3s", 2},
    };
    for (const auto& c : cases) {
        resetfoundation();
        for (int i = 0; i < c.pushed; ++i) pushint(i);
        // popargs sets the count to one below the lowest slot that the text names. "%Cd and %Bs"
        // leaves 1, and unlettered placeholders count from A. "%%" is not a placeholder, and a
        // slot above the count leaves the count as it is.
        popargs(c.text);
        EXPECT_EQ(printargs.count, c.left) << c.text;
    }
    resetfoundation();
}

// Control characters of text arguments, written visibly: each as a backslash and three octal
// digits, the tab and the message text itself as they are; widths count what is written.
TEST(PrintArgs, VisibleControlCharacters) {
    struct Case {
        std::string arg;
        const char* text;
        const char* result;
    } cases[] = {
        {"\033]0;T\007\033[2J", "<%As>", "<\\033]0;T\\007\\033[2J>"},
        {std::string("a\0b", 3), "<%As>", "<a\\000b>"},
        {"\x7f\x1f\x01 \x80\xc3\xa9", "<%As>", "<\\177\\037\\001 \x80\xc3\xa9>"},
        {"tab\tkept\r", "<%As>", "<tab\tkept\\015>"},
        {"\n", "<%A6s|%A-6s|%A3s>", "<  \\012|\\012  |\\01>"},
        {"plain", "\a%As\a", "\aplain\a"},
    };
    for (const auto& c : cases) {
        resetfoundation();
        pushstr(c.arg);
        MsgText out;
        // ArgControls::visible applies only to the argument text: the bell characters in the
        // message text itself are written raw.
        auto n = fmtmsg(c.text, printargs, out, ArgControls::visible);
        EXPECT_EQ(std::string(out.data(), n), c.result) << c.text;
        EXPECT_EQ(printargs.texts[0], c.arg) << "the slot keeps the text as pushed";
    }
    resetfoundation();
    pushstr("\033[2J");
    EXPECT_EQ(fmtmsg("%As"), "\033[2J") << "raw unless asked";
}

TEST(PrintArgs, LongTextsAreCutToTheLineLength) {
    resetfoundation();
    auto ph = pushstr(std::string(linelen + 500, 'y'));
    // pushstr stores at most linelen characters, and "ab" in front of it pushes the last two of
    // them past the end of the line.
    EXPECT_EQ(printargs.texts[0].size(), std::size_t(linelen));
    EXPECT_EQ(fmtmsg(join({"ab", ph})), join({"ab", std::string(linelen - 2, 'y')}));
}

}  // namespace
