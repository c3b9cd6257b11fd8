/*
 * Tests the statement parameter parser and its value helpers. Each parse goes through parsepars,
 * which matches the statement's words against a spec and fills parrecord, and the tests read the
 * result back through partext, pargiven, paroption, parint, parreal and the pair readers. Most
 * tests run tables of ParseCase through check, which compares the message written, the words
 * handed back and the resulting entries. The fixture resets foundation, execrecord and language
 * state around every test and routes screen output into a string stream, so each parse's message
 * can be read directly. Variables added with addvariable supply defaults under the prefix in force
 * and also feed the expressions in values.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/execrecord.h"
#include "foundation/messages.h"
#include "foundation/records.h"
#include "foundation/reset.h"
#include "foundation/textutil.h"
#include "language/params.h"
#include "language/records.h"
#include "language/reset.h"
#include "language/specialvars.h"
#include "language/varstore.h"

namespace {

// An entry of the table after a parse: a valued parameter (value text and given flag) or, with
// no value, an option (set or not).
struct Entry {
    // Looked up with paroption when value is null, otherwise with partext and pargiven.
    const char* name;
    // Expected normalised text, or nullptr to mark the entry as an option rather than a valued
    // parameter.
    const char* value;
    // For an option, whether it is set; for a parameter, whether a word or variable supplied it
    // rather than the default.
    bool given;
};

struct ParseCase {
    // The format text handed to parsepars, the same for every parse of the case.
    const char* spec;
    std::vector<std::string> words;
    const char* message;                 // the error line, "" when the parse succeeds
    std::vector<std::string> back = {};  // passed-back words
    std::vector<Entry> entries = {};     // the table afterwards
};

// Holds the captured screen output and the evaluation context shared by the parses and value
// helpers of one test.
class Params : public ::testing::Test {
protected:
    std::ostringstream screen;
    // Passed to parsepars and to the helpers that evaluate expressions, such as intrange,
    // realrange and nonzeroexpr.
    std::unique_ptr<EvalContext> ev = std::make_unique<EvalContext>();

    // Resets state before the test and then points screenrecord at screen, so messages from
    // parsepars land in the fixture's stream.
    void SetUp() override {
        resetfoundation();
        resetexecrecord();
        resetlanguage();
        screenrecord = &screen;
    }
    // Resets again so no table, prefix or variable from this test reaches the next one.
    void TearDown() override {
        resetfoundation();
        resetexecrecord();
        resetlanguage();
    }

    // Parses the words as a statement would: the error flag cleared first, as the executor does.
    // Returns the message written ("" for none) and leaves the passed-back words in back.
    std::string parse(std::string_view spec, std::vector<std::string> words,
                      std::vector<std::string>& back) {
        // The check of msgstate.error below depends on this: a flag left set by an earlier parse
        // would read as an error here.
        clearerrflag();
        // Empties the stream so only this parse's message is returned.
        screen.str("");
        // Passed by reference: after the parse it holds the number of words at the front of
        // statement that are handed back.
        int count = static_cast<int>(words.size());
        std::vector<Word> statement(words.size());
        for (std::size_t k = 0; k < words.size(); ++k) statement[k].text = words[k];
        parsepars(*ev, statement, count, spec);
        std::string written = screen.str();
        // Drops the line end so the result compares directly with a message string.
        if (!written.empty() && written.back() == '\n') written.pop_back();
        // A parse must write a message exactly when it raises the error flag.
        EXPECT_EQ(msgstate.error, !written.empty()) << spec;
        back.clear();
        // Handed-back words are collected only after a parse without a message, so after an error
        // back stays empty.
        for (int k = 0; k < (written.empty() ? count : 0); ++k)
            back.push_back(statement[static_cast<std::size_t>(k)].text);
        return written;
    }
    // For callers that need only the message; the handed-back words are discarded.
    std::string parse(std::string_view spec, std::vector<std::string> words) {
        std::vector<std::string> back;
        return parse(spec, std::move(words), back);
    }
    void check(const ParseCase& c);
};

// Appends a name and value at the end of the variable store, even when the name is already there;
// growvars first makes room for count + 1 entries.
void addvariable(const std::string& name, const std::string& value) {
    growvars(varrecord.count + 1, vargrowth);
    varrecord.names[static_cast<std::size_t>(varrecord.count)] = name;
    varrecord.values[static_cast<std::size_t>(varrecord.count)] = value;
    ++varrecord.count;
}

// Checks only the entries a case lists; any other entries of the table go unchecked.
void expectentries(const ParseCase& c) {
    for (const auto& e : c.entries) {
        if (e.value == nullptr) {
            EXPECT_EQ(paroption(e.name), e.given) << c.spec << " option " << e.name;
            continue;
        }
        EXPECT_EQ(partext(e.name), e.value) << c.spec << " parameter " << e.name;
        EXPECT_EQ(pargiven(e.name), e.given) << c.spec << " parameter " << e.name;
    }
}

// Parses the case's words; checks the message, and after a parse without one the words passed
// back and the entries.
void Params::check(const ParseCase& c) {
    std::vector<std::string> back;
    EXPECT_EQ(parse(c.spec, c.words, back), c.message) << c.spec << " / " << c.words.size();
    // After an error the handed-back words and the table are not compared.
    if (*c.message != '\0') return;
    EXPECT_EQ(back, c.back) << c.spec;
    expectentries(c);
}

// Used in the tests below: only the full name with "=" sets info, while a bare "info" or
// "inf=full" is handed back like any other unmatched word.
const char* const info = "** info*==*=";
// Positional-only axis and position take the first two words, for example "x" and "5" become axis
// x and position 5.0, and the trailing "**" hands the rest back.
const char* const axispos = "*axis=x|y|bottom|left|top|right *position=@r **";
// Six real parameters; x, y and a have no default and must be filled, while b, t1 and t2 default
// to 0, 0 and 360.
const char* const arc = "x=@r y=@r a=@r b=@r=0 t1=@r=0 t2=@r=360";

// Words matched to entries by name, abbreviation, position and option; words handed back; the
// errors of the assignment.
const std::vector<ParseCase> wordcases = {
    {info, {"a", "info=full", "b"}, "", {"a", "b"}, {{"info", "full", true}}},
    {info, {"info", "b"}, "", {"info", "b"}, {{"info", "", false}}},
    {info, {"inf=full"}, "", {"inf=full"}, {{"info", "", false}}},
    {info, {"info="}, "", {}, {{"info", "", true}}},
    {info, {}, "", {}, {{"info", "", false}}},
    {info, {"=x", "1+2", "", "x=1"}, "", {"=x", "1+2", "", "x=1"}},
    {axispos,
     {"x", "5", "my", "label"},
     "",
     {"my", "label"},
     {{"axis", "x", true}, {"position", "5.0", true}}},
    {axispos, {"left", "3"}, "", {}, {{"axis", "left", true}, {"position", "3.0", true}}},
    // A positional-only name cannot be typed: position=5 comes back, x fills position.
    {axispos, {"position=5", "x"}, "*** ERROR: Missing parameter \"axis\"."},
    {axispos, {"axis=x"}, "*** ERROR: Missing parameter \"axis\"."},
    {arc, {"1", "2", "3", "4", "5", "6", "7"}, "*** ERROR: Illegal parameter \"7\"."},
    {arc, {"1", "2"}, "*** ERROR: Missing parameter \"a\"."},
    {arc,
     {"1", "2", "3"},
     "",
     {},
     {{"a", "3.0", true}, {"b", "0.0", false}, {"t2", "360.0", false}}},
    {arc,
     {"x=1", "2", "3", "t2=90"},
     "",
     {},
     {{"x", "1.0", true}, {"y", "2.0", true}, {"a", "3.0", true}, {"t2", "90.0", true}}},
    {arc, {"t=1"}, "*** ERROR: Ambiguous parameter name \"t\"."},
    {arc, {"z=1"}, "*** ERROR: Unknown parameter name \"z\"."},
    {arc, {"=1"}, "*** ERROR: Unknown parameter name \"\"."},
    {arc, {"x=1", "x=2"}, "*** ERROR: Duplicate parameter \"x\"."},
    {arc, {"1", "x=2"}, "*** ERROR: Duplicate parameter \"x\"."},
    {arc, {"y=1", "2", "3"}, "*** ERROR: Duplicate parameter \"y\"."},
    {arc, {"x", "1", "2"}, "*** ERROR: Missing value for parameter \"x\"."},
    {"axis=x|y ** exact", {"x", "exact"}, "", {}, {{"axis", "x", true}, {"exact", nullptr, true}}},
    {"axis=x|y ** exact", {"y", "exa"}, "", {"exa"}, {{"exact", nullptr, false}}},
    {"axis=x|y ** exact", {"exa"}, "*** ERROR: Illegal value \"exa\" for parameter \"axis\"."},
    {"axis=x|y ** exact",
     {"x", "exact", "exact"},
     "*** ERROR: Duplicate or contradicting option \"exact\"."},
    {"axis=x|y ** exact", {"x", "exact=1"}, "*** ERROR: Option \"exact\" must not have a value."},
    {"axis=x|y ** exact", {"x", "e=1"}, "*** ERROR: Option \"exact\" must not have a value."},
    {"axis=x|y ** exact", {"x", "z=1"}, "", {"z=1"}},  // no match: "**" hands it back
    // Options of one group exclude each other; abbreviations need 4 characters or the full name.
    {"mode=a|b=a on|off lin|log",
     {"on", "log"},
     "",
     {},
     {{"on", nullptr, true},
      {"off", nullptr, false},
      {"lin", nullptr, false},
      {"log", nullptr, true}}},
    {"mode=a|b=a on|off lin|log",
     {"on", "off"},
     "*** ERROR: Duplicate or contradicting option \"off\"."},
    {"mode=a|b=a on|off lin|log", {"o"}, "*** ERROR: Illegal value \"o\" for parameter \"mode\"."},
    {"sm*ooth linewidth",
     {"smoo", "line"},
     "",
     {},
     {{"smooth", nullptr, true}, {"linewidth", nullptr, true}}},
    {"sm*ooth linewidth", {"s"}, "*** ERROR: Illegal parameter \"s\"."},
    {"sm*ooth linewidth", {"smo"}, "*** ERROR: Illegal parameter \"smo\"."},
    {"sm*ooth linewidth", {"lin"}, "*** ERROR: Illegal parameter \"lin\"."},
    {"*", {"a", "b=1"}, "*** ERROR: Unknown parameter name \"b\"."},
    {"n=@i=1 *", {"2", "x", "y"}, "", {"x", "y"}, {{"n", "2", true}}},
    {"", {}, "", {}},
    {"", {"a", "b"}, "*** ERROR: Illegal parameter \"a\"."},
    {"a=* b=*", {"1", "2", "3"}, "*** ERROR: Illegal parameter \"3\"."},
    {"a=* b=*", {"1", "2%"}, "", {}, {{"a", "1", true}, {"b", "2%", true}}},
    {"a=*", {"50%"}, "", {}, {{"a", "50%", true}}},
    {"a=* b=*", {"1", "2", "3%"}, "*** ERROR: Illegal parameter \"3%\"."},
    // An option declared before a valued parameter does not take its position.
    {"verbose file=*", {"data"}, "", {}, {{"file", "data", true}, {"verbose", nullptr, false}}},
    {"x=@r opt *", {"1", "2"}, "", {"2"}, {{"x", "1.0", true}, {"opt", nullptr, false}}},
};

// Runs every word case through check; each failure names the spec.
TEST_F(Params, WordsGoToEntriesOrComeBack) {
    for (const auto& c : wordcases) check(c);
}

// Values tested against their types and bounds and rewritten in their normal form.
const std::vector<ParseCase> typecases = {
    {"rows=0<@i=1", {}, "", {}, {{"rows", "1", false}}},
    {"rows=0<@i=1", {"rows=0"}, "*** ERROR: Illegal value \"0\" for parameter \"rows\"."},
    {"rows=0<@i=1", {"007"}, "", {}, {{"rows", "7", true}}},
    {"n=0<=@i<=10", {"0"}, "", {}, {{"n", "0", true}}},
    {"n=0<=@i<=10", {"10"}, "", {}, {{"n", "10", true}}},
    {"n=0<=@i<=10", {"11"}, "*** ERROR: Illegal value \"11\" for parameter \"n\"."},
    {"n=0<=@i<=10", {"-1"}, "*** ERROR: Illegal value \"-1\" for parameter \"n\"."},
    {"n=@i<5=1", {"4"}, "", {}, {{"n", "4", true}}},
    {"n=@i<5=1", {"5"}, "*** ERROR: Illegal value \"5\" for parameter \"n\"."},
    {"n=@i", {"1.5"}, "*** ERROR: Illegal value \"1.5\" for parameter \"n\"."},
    {"n=0<@i=0", {}, "*** ERROR: Illegal value \"0\" for parameter \"n\"."},
    {"n=@i=1.5", {}, "*** ERROR: Illegal value \"1.5\" for parameter \"n\"."},
    {"x=@r=-2.50e1", {}, "", {}, {{"x", "-25.0", false}}},
    {"xgap=0.0<@r<1.0=0.2", {}, "", {}, {{"xgap", "0.2", false}}},
    {"xgap=0.0<@r<1.0=0.2", {"0.5"}, "", {}, {{"xgap", "0.5", true}}},
    {"xgap=0.0<@r<1.0=0.2", {"1.0"}, "*** ERROR: Illegal value \"1.0\" for parameter \"xgap\"."},
    {"xgap=0.0<@r<1.0=0.2", {"0.0"}, "*** ERROR: Illegal value \"0.0\" for parameter \"xgap\"."},
    {"x=-1e3<=@r", {"-1000"}, "", {}, {{"x", "-1000.0", true}}},
    {"x=@r", {"abc"}, "*** ERROR: Illegal value \"abc\" for parameter \"x\"."},
    {"x=@r", {"-1e308*10"}, "*** ERROR: Illegal value \"-1e308*10\" for parameter \"x\"."},
    {"range=@ii", {"3..5"}, "", {}, {{"range", "3,5", true}}},
    {"range=@ii", {"3-5"}, "", {}, {{"range", "3,5", true}}},
    {"range=@ii", {"-3"}, "", {}, {{"range", "-3,-3", true}}},
    {"range=@ii", {"*"}, "", {}, {{"range", "-10000000,10000000", true}}},
    {"range=@ii", {"5..3"}, "*** ERROR: Illegal value \"5..3\" for parameter \"range\"."},
    {"range=@ii", {"3-"}, "*** ERROR: Illegal value \"3-\" for parameter \"range\"."},
    {"range=@ii", {".."}, "*** ERROR: Illegal value \"..\" for parameter \"range\"."},
    {"range=@ii=1..10", {"..5"}, "", {}, {{"range", "1,5", true}}},
    {"range=@ii=1..10", {"4.."}, "", {}, {{"range", "4,10", true}}},
    {"range=@ii=1..10", {}, "", {}, {{"range", "1,10", false}}},
    // The ends are not compared again once the default has filled one in.
    {"range=@ii=1..10", {"20.."}, "", {}, {{"range", "20,10", true}}},
    {"range=@ii=x", {"4"}, "*** ERROR: Illegal value \"4\" for parameter \"range\"."},
    {"range=0<@ii", {"*"}, "*** ERROR: Illegal value \"*\" for parameter \"range\"."},
    {"range=0<@ii<=9", {"1..9"}, "", {}, {{"range", "1,9", true}}},
    {"range=0<@ii<=9", {"1..10"}, "*** ERROR: Illegal value \"1..10\" for parameter \"range\"."},
    {"span=@rr", {"0.5..2"}, "", {}, {{"span", "0.5,2.0", true}}},
    {"span=@rr", {"1e3"}, "", {}, {{"span", "1000.0,1000.0", true}}},
    {"span=@rr", {"*"}, "", {}, {{"span", "-1.0E+20,1.0E+20", true}}},
    {"span=@rr", {"1..0"}, "*** ERROR: Illegal value \"1..0\" for parameter \"span\"."},
    {"span=@rr=0..1", {"0.5.."}, "", {}, {{"span", "0.5,1.0", true}}},
    {"span=@rr=0..1", {"2.."}, "*** ERROR: Illegal value \"2..\" for parameter \"span\"."},
    {"span=@rr=junk", {"..0.5"}, "", {}, {{"span", "-1.0E+20,0.5", true}}},
    {"orientation=portrait|landscape=portrait", {}, "", {}, {{"orientation", "portrait", false}}},
    {"orientation=portrait|landscape=portrait",
     {"l"},
     "",
     {},
     {{"orientation", "landscape", true}}},
    {"orientation=portrait|landscape=portrait",
     {"x"},
     "*** ERROR: Illegal value \"x\" for parameter \"orientation\"."},
    {"orientation=portrait|landscape=portrait",
     {"orientation=p|l"},
     "*** ERROR: Illegal value \"p|l\" for parameter \"orientation\"."},
    {"c=pa|pb", {"c=p"}, "*** ERROR: Illegal value \"p\" for parameter \"c\"."},
    {"c=pa|pb", {"c="}, "*** ERROR: Illegal value \"\" for parameter \"c\"."},
    {"c=pa", {"c="}, "", {}, {{"c", "pa", true}}},
    {"level*=minimal|normal|full|debug=minimal", {"level=deb"}, "", {}, {{"level", "debug", true}}},
    {"file=@f.grf", {"data"}, "", {}, {{"file", "data.grf", true}}},
    {"file=@f.grf", {"dir.v/data"}, "", {}, {{"file", "dir.v/data.grf", true}}},
    {"file=@f.grf", {"data.txt"}, "", {}, {{"file", "data.txt", true}}},
    {"file=@f.grf", {"data|"}, "", {}, {{"file", "data", true}}},
    {"file=@f.grf", {"*"}, "", {}, {{"file", "*", true}}},
    {"file=@f", {"data|"}, "", {}, {{"file", "data|", true}}},
    {"fmt=*=eps file=@f.$fmt", {"file=data"}, "", {}, {{"file", "data.eps", true}}},
    {"fmt=*=eps file=@f.x$fmt", {"ps", "data"}, "", {}, {{"file", "data.xps", true}}},
    {"file=@f.$fmt fmt=*=ps", {"data"}, "*** ERROR: Illegal use of \"$\" in format."},
    {"blank=", {"blank="}, "", {}, {{"blank", "", true}}},
    {"blank==", {"x"}, "*** ERROR: Illegal value \"x\" for parameter \"blank\"."},
    {"title=*=a@_b", {}, "", {}, {{"title", "a b", false}}},
    {"xtext=*=", {}, "", {}, {{"xtext", "", false}}},
    {"n=x<@i", {"1"}, "*** ERROR: Illegal bound \"x\" in format."},
};

// Runs every type case through check, covering integer, real, range, choice, file and text values.
TEST_F(Params, ValuesAreTestedAndNormalised) {
    for (const auto& c : typecases) check(c);
}

// The numbers behind the texts: a choice reads as its 1-based number (z is third of x|y|z), and
// parint of an integer pair reads its lower end.
TEST_F(Params, NumbersOfTheValues) {
    parse("n=@i r=@r c=x|y|z ii=@ii rr=@rr", {"-4", "2.5", "z", "3..7", "..1.5"});
    EXPECT_EQ(parint("n"), -4);
    EXPECT_EQ(parreal("r"), 2.5);
    EXPECT_EQ(parint("c"), 3);
    std::int32_t lo = 0, hi = 0;
    parintpair("ii", lo, hi);
    EXPECT_EQ(lo, 3);
    EXPECT_EQ(hi, 7);
    EXPECT_EQ(parint("ii"), 3);
    double rlo = 0.0, rhi = 0.0;
    parrealpair("rr", rlo, rhi);
    // The missing lower end of rr is the float 1.0e20 widened to double, which differs from the
    // double 1e20.
    EXPECT_EQ(rlo, -double(1.0e20f));
    EXPECT_EQ(rhi, 1.5);
}

// The table of a parse: names without the marks, valued entries first, every field the spec
// declares.
TEST_F(Params, TableHoldsTheDeclaredEntries) {
    // Three valued entries (pos, name, req) come before the three options (opt1, opt2, last),
    // whatever their order in the spec.
    parse("opt1|opt2 *pos=@r n*ame==0<@i=5 req=a|b last", {"1", "req=b"});
    const auto& t = parrecord;
    ASSERT_EQ(t.nentries, 6);
    ASSERT_EQ(t.nvalued, 3);
    const std::vector<std::string> names = {"pos", "name", "req", "opt1", "opt2", "last"};
    for (std::size_t k = 0; k < names.size(); ++k) EXPECT_EQ(t.names[k], names[k]);
    // The leading * of pos makes it positional-only; n*ame gives a minimum abbreviation of 1; req,
    // with no *, gets 0.
    EXPECT_EQ(t.minabbrev[0], positionalonly);
    EXPECT_EQ(t.minabbrev[1], 1);
    EXPECT_EQ(t.minabbrev[2], 0);
    EXPECT_EQ(t.typespec[1], "0<@i");
    EXPECT_EQ(t.defaults[1], "5");
    // Set for name, declared with a doubled "=", and not for req.
    EXPECT_TRUE(t.bareword[1]);
    EXPECT_FALSE(t.bareword[2]);
    // pos and req have no default and so are required; name has the default 5.
    EXPECT_TRUE(t.required[0]);
    EXPECT_FALSE(t.required[1]);
    EXPECT_TRUE(t.required[2]);
    // opt1 and opt2 share the 1-based index of opt1 as their group, while last is alone in its own
    // group 6.
    EXPECT_EQ(t.group[3], 4);
    EXPECT_EQ(t.group[4], 4);
    EXPECT_EQ(t.group[5], 6);
    EXPECT_EQ(t.values[0], "1.0");
    EXPECT_EQ(t.values[2], "b");
    // ints holds two numbers per entry, so entry 2 (req) starts at index 4; there b is choice 2.
    EXPECT_EQ(t.ints[2 * 2], 2);
}

// 500 options fill a spec of 999 characters; a spec is cut at 1000 characters, so only empty
// names make more.
TEST_F(Params, TooManyEntriesAreRefused) {
    // Builds maxparentries options named o, joined by "|" into a single group.
    std::string spec = "o";
    for (int k = 1; k < maxparentries; ++k) spec += "|o";
    // A duplicate name inside a group does not stop "o" from being set here.
    EXPECT_EQ(parse(spec, {"o"}), "");
    EXPECT_EQ(parrecord.nentries, maxparentries);
    // One more "|o" exceeds the entry limit.
    EXPECT_EQ(parse(spec + "|o", {}), "*** ERROR: Too many parameters in format.");
    // 600 bars stay under the 1000-character cut but still declare 601 empty names, so the limit
    // is passed without long text.
    EXPECT_EQ(parse(std::string(600, '|'), {}), "*** ERROR: Too many parameters in format.");
}

// A spec read once is kept; every parse still starts from a fresh table.
TEST_F(Params, RepeatedSpecStartsAfresh) {
    // The "cmd:" part sets the prefix to cmd_, so the variable cmd_b supplies b's value.
    const char* spec = "cmd:a=@i=1 b=*= opt";
    addvariable("cmd_b", "fromvar");
    for (int round = 0; round < 3; ++round) {
        // Clears the prefix each round so cmd_ must come from the spec again, not from the
        // previous round.
        setparprefix("");
        EXPECT_EQ(parse(spec, {"a=2", "opt"}), "");
        EXPECT_EQ(parrecord.prefix, "cmd_");
        EXPECT_EQ(partext("a"), "2");
        EXPECT_EQ(partext("b"), "fromvar");
        EXPECT_TRUE(paroption("opt"));
        // A second parse with no words brings back the defaults; nothing from the first parse
        // carries over.
        EXPECT_EQ(parse(spec, {}), "");
        EXPECT_EQ(partext("a"), "1");
        EXPECT_FALSE(pargiven("a"));
        EXPECT_FALSE(paroption("opt"));
    }
}

// One call to setparprefix and the prefix it should leave in parrecord.
struct PrefixCase {
    const char* text;
    const char* prefix;
};
// Only the part after the last "/" counts, blanks and tabs become "_" with one "_" at the end,
// text containing "=" gives no prefix, and the result is cut to 31 characters plus "_".
const PrefixCase prefixcases[] = {
    {"plot set", "plot_set_"},
    {"/x/y/plot set", "plot_set_"},
    {"dir/mymacro", "mymacro_"},
    {"a=b", ""},
    {"", ""},
    {"dir/", ""},
    {"  print  ", "print_"},
    {"tab\there", "tab_here_"},
    {"abcdefghijklmnopqrstuvwxyz0123456789", "abcdefghijklmnopqrstuvwxyz01234_"},
};

TEST_F(Params, PrefixFromCommandName) {
    for (const auto& c : prefixcases) {
        // Setting "old" first shows that each case replaces the prefix, including the cases that
        // leave it empty.
        setparprefix("old");
        setparprefix(c.text);
        EXPECT_EQ(parrecord.prefix, c.prefix) << c.text;
    }
}

// A spec's own prefix replaces the one in force; without one the prefix stays.
TEST_F(Params, PrefixFromSpec) {
    // A spec with ":" in front of its first entry sets the prefix, and an empty one clears it; a
    // ":" inside a default is part of the default.
    struct {
        const char* spec;
        const char* prefix;
    } cases[] = {
        {"plot set:size=@r=1", "plot_set_"},
        {":size=@r=1", ""},
        {"size=@r=1", "old_"},
        {"a=*=b:c", "old_"},
    };
    for (const auto& c : cases) {
        setparprefix("old");
        EXPECT_EQ(parse(c.spec, {}), "") << c.spec;
        EXPECT_EQ(parrecord.prefix, c.prefix) << c.spec;
    }
    // Reads from the last spec parsed in the loop, whose default b:c keeps its colon.
    EXPECT_EQ(partext("a"), "b:c");
}

// With prefix plot_set_, a variable named after an entry supplies its value and marks it given;
// for options the value counts as set when nonzero, so "0" clears grid while "-1" and "2" set zero
// and axes.
TEST_F(Params, DefaultsFromVariables) {
    setparprefix("plot set");
    addvariable("plot_set_textsize", "14");
    addvariable("plot_set_width", "2");
    addvariable("plot_set_width", "3");  // the newest wins
    addvariable("plot_set_grid", "0");
    addvariable("plot_set_zero", "-1");
    addvariable("plot_set_axes", "2");
    const char* spec = "textsize=@r=12 width=@i=1 color=red|blue=red grid zero axes|noaxes";
    EXPECT_EQ(parse(spec, {}), "");
    expectentries({spec,
                   {},
                   "",
                   {},
                   {{"textsize", "14.0", true},
                    {"width", "3", true},
                    {"color", "red", false},
                    {"grid", nullptr, false},
                    {"zero", nullptr, true},
                    {"axes", nullptr, true}}});
    // Typed words win over variables: textsize=10 replaces 14, and typing noaxes clears the axes
    // that the variable set within their shared group.
    EXPECT_EQ(parse(spec, {"textsize=10", "noaxes"}), "");
    expectentries(
        {spec,
         {},
         "",
         {},
         {{"textsize", "10.0", true}, {"axes", nullptr, false}, {"noaxes", nullptr, true}}});

    // A variable value is tested like a typed one, and the message names the variable it came
    // from.
    addvariable("plot_set_color", "green");
    EXPECT_EQ(parse(spec, {}),
              "*** ERROR: Illegal value \"green\" for parameter \"color\" from variable "
              "\"plot_set_color\".");
    // An option's variable must evaluate as a number, so "yes" is refused.
    addvariable("plot_set_grid", "yes");
    EXPECT_EQ(parse(spec, {}),
              "*** ERROR: Illegal value \"yes\" for option \"grid\" from variable "
              "\"plot_set_grid\".");

    // With an empty prefix no variable is read, and every entry falls back to its default.
    setparprefix("");  // no prefix, no variables
    EXPECT_EQ(parse(spec, {}), "");
    EXPECT_FALSE(pargiven("textsize"));
    EXPECT_FALSE(paroption("zero"));
}

// A variable fills a required parameter; a prefix and name longer than a variable name find
// nothing, even a variable that holds their first 32 characters.
TEST_F(Params, VariableNamesAreWholeNames) {
    // A required parameter with no word is filled from the variable cmd_need, so the parse writes
    // no message.
    setparprefix("cmd");
    addvariable("cmd_need", "x");
    EXPECT_EQ(parse("need=*", {}), "");
    EXPECT_EQ(partext("need"), "x");
    EXPECT_TRUE(pargiven("need"));

    // cmd_ plus this name is exactly 32 characters, and the variable with that full name is found.
    const std::string name = "a_rather_long_parameter_name";  // 28 + "cmd_" = 32 characters
    addvariable("cmd_" + name, "7");
    EXPECT_EQ(parse(name + "=@i=1", {}), "");
    EXPECT_EQ(partext(name), "7");
    // The variable holds the first 32 characters of the 33-character name, which does not count as
    // a match, so the default 1 stays.
    addvariable(("cmd_" + name + "s").substr(0, 32), "8");
    EXPECT_EQ(parse(name + "s=@i=1", {}), "");
    EXPECT_EQ(partext(name + "s"), "1");
}

// savepars(1) keeps the current table and savepars(2) brings it back, replacing whatever was
// parsed in between, including the prefix.
TEST_F(Params, SaveAndRestore) {
    parse(axispos, {"left", "3", "rest"});
    savepars(1);
    setparprefix("other");
    parse("n=@i=5 flag", {"flag"});
    EXPECT_EQ(parint("n"), 5);
    // 3 is neither save nor restore, so the table of the second parse is still in force.
    savepars(3);  // does nothing
    EXPECT_TRUE(paroption("flag"));
    savepars(2);
    // left is the fourth choice of x|y|bottom|left|top|right.
    EXPECT_EQ(parint("axis"), 4);
    EXPECT_EQ(partext("axis"), "left");
    EXPECT_EQ(parreal("position"), 3.0);
    EXPECT_TRUE(pargiven("position"));
    // The prefix comes back as it stood when the table was saved, before "other" was set.
    EXPECT_EQ(parrecord.prefix, "");
    EXPECT_EQ(parrecord.nentries, 2);
}

// Inside EXPECT_EXIT the message must go to stderr for the death regex to see it.
void toerr() { screenrecord = &std::cerr; }

using ParamsDeathTest = Params;
// The value helpers read variables (a bound may be an expression): they start from an empty store
// too, whatever ran before them.
using ParValues = Params;

// Reading a name that is not declared, or reading it as the wrong kind, ends the program with code
// 1; names are case-sensitive, so "Info" is unknown.
TEST_F(ParamsDeathTest, UndeclaredNamesEndTheProgram) {
    parse(info, {"info=full"});
    EXPECT_EXIT((toerr(), paroption("info")), testing::ExitedWithCode(1),
                "\\*\\*\\* FATAL ERROR: Illegal option \"info\"\\.");
    EXPECT_EXIT((toerr(), partext("Info")), testing::ExitedWithCode(1),
                "\\*\\*\\* FATAL ERROR: Illegal parameter \"Info\"\\.");
    parse("a=* opt", {});
    // opt is an option, so reading it as a parameter is refused, just as reading parameter a as an
    // option is.
    EXPECT_EXIT((toerr(), parint("opt")), testing::ExitedWithCode(1), "Illegal parameter \"opt\"");
    EXPECT_EXIT((toerr(), pargiven("b")), testing::ExitedWithCode(1), "Illegal parameter \"b\"");
    EXPECT_EXIT((toerr(), paroption("a")), testing::ExitedWithCode(1), "Illegal option \"a\"");
}

// Numeric values are expressions over the variables; the message shows the text as typed.
TEST_F(Params, ValuesAreExpressions) {
    // The store starts empty, so n is entry 0 and w is entry 1.
    addvariable("n", "5");
    addvariable("w", "0.25");
    // The message repeats the typed text, for example "n-5", not its value; "-3-5" evaluates to -8
    // as one end while "1-n" gives the range 1..5.
    const std::vector<ParseCase> cases = {
        {"x1=@r y1=@r x2=@r y2=@r", {"0", "0", "2*50", "50"}, "", {}, {{"x2", "100.0", true}}},
        {"rows=0<@i=1", {"rows=n+1"}, "", {}, {{"rows", "6", true}}},
        {"rows=0<@i=1", {"rows=n-5"}, "*** ERROR: Illegal value \"n-5\" for parameter \"rows\"."},
        {"xgap=0.0<@r<1.0=0.2", {"w*2"}, "", {}, {{"xgap", "0.5", true}}},
        {"n=@i", {"w"}, "*** ERROR: Illegal value \"w\" for parameter \"n\"."},
        {"r=@r", {"n"}, "", {}, {{"r", "5.0", true}}},
        {"range=@ii", {"-3-5"}, "", {}, {{"range", "-8,-8", true}}},
        {"range=@ii", {"2..n"}, "", {}, {{"range", "2,5", true}}},
        {"range=@ii", {"n-1"}, "*** ERROR: Illegal value \"n-1\" for parameter \"range\"."},
        {"range=@ii", {"1-n"}, "", {}, {{"range", "1,5", true}}},
        {"span=@rr", {"1-2"}, "", {}, {{"span", "-1.0,-1.0", true}}},
        {"span=@rr", {"w..n/2.0"}, "", {}, {{"span", "0.25,2.5", true}}},
    };
    for (const auto& c : cases) check(c);

    // A default that is an expression is evaluated by every parse.
    EXPECT_EQ(parse("k=@i=n*2", {}), "");
    EXPECT_EQ(partext("k"), "10");
    // Changing n without a new addvariable shows the default n*2 is evaluated on every parse: 7*2
    // = 14.
    varrecord.values[0] = "7";
    EXPECT_EQ(parse("k=@i=n*2", {}), "");
    EXPECT_EQ(partext("k"), "14");
    // Puts n back to 5 for the option checks below.
    varrecord.values[0] = "5";

    setparprefix("cmd");
    // Option variables are expressions too: n-5 is 0 and leaves on clear, n-4 is 1 and sets off.
    addvariable("cmd_on", "n-5");
    addvariable("cmd_off", "n-4");
    parse("on off", {});
    EXPECT_FALSE(paroption("on"));
    EXPECT_TRUE(paroption("off"));
}

// Reals are written with the digits in force, also a default that is read only once.
TEST_F(Params, RealsFollowTheDigits) {
    // With the digits in force at first, x's default is written as 3.14159 and y as typed.
    const char* spec = "x=@r=3.14159265 y=@r=0";
    EXPECT_EQ(parse(spec, {"y=2.71828"}), "");
    EXPECT_EQ(partext("x"), "3.14159");
    EXPECT_EQ(partext("y"), "2.71828");
    // At 3 digits the same default is written again as 3.14, even though the spec was read only
    // once.
    settingsrecord.digits = 3;
    EXPECT_EQ(parse(spec, {"y=2.71828"}), "");
    EXPECT_EQ(partext("x"), "3.14");
    EXPECT_EQ(partext("y"), "2.72");
    // The number behind the text keeps full precision; only the written text follows the digits.
    EXPECT_EQ(parreal("x"), 3.14159265);
}

// ---- The value helpers -------------------------------------------------------------------

struct AbbrevCase {
    // index is 1-based for a match, 0 when nothing matches and -1 when the word is ambiguous.
    const char* word;
    std::vector<std::string> names;
    int index;
};
// Matching is case-sensitive, trailing blanks are ignored, and a word is cut to 32 characters, so
// the 36-character word matches the 32-character name.
const std::vector<AbbrevCase> abbrevcases = {
    {"e", {"exact", "echo"}, -1},
    {"ec", {"exact", "echo"}, 2},
    {"exact", {"exact", "echo"}, 1},
    {"ab", {"ab", "abc"}, 1},
    {"ab", {"abc", "ab"}, 2},
    {"ab", {"abc", "abd", "ab"}, -1},
    {"x", {"exact", "echo"}, 0},
    {"Ex", {"exact"}, 0},
    {"exactly", {"exact"}, 0},
    {"ab  ", {"abc"}, 1},
    {"abcdefghijklmnopqrstuvwxyz0123456789", {"abcdefghijklmnopqrstuvwxyz012345"}, 1},
};

TEST_F(ParValues, MatchAbbrev) {
    for (const auto& c : abbrevcases)
        EXPECT_EQ(matchabbrev(c.word, c.names, static_cast<int>(c.names.size())), c.index)
            << c.word;
    // The count limits the search to the first name, exact, which ec does not abbreviate.
    EXPECT_EQ(matchabbrev("ec", abbrevcases[0].names, 1), 0);
}

// number is 1-based, 0 when nothing matches and -1 when the value is ambiguous; after is value
// once matchchoice has run.
struct ChoiceCase {
    const char* value;
    const char* list;
    int number;
    const char* after;  // the value afterwards
};
// A trailing "*" on the list rewrites a matched value to the full choice, so "of" becomes "off"; a
// value containing "|" matches nothing, and trailing blanks on value and list are ignored.
const ChoiceCase choicecases[] = {
    {"o", "on|off|x|y|x,y", -1, "o"},
    {"of", "on|off|x|y|x,y", 2, "of"},
    {"of", "on|off|x|y|x,y*", 2, "off"},
    {"x", "off|x|y|x,y", 2, "x"},
    {"x,y", "off|x|y|x,y", 4, "x,y"},
    {"grey", "black|green|grey|blue*", 3, "grey"},
    {"gre", "black|green|grey|blue*", -1, "gre"},
    {"bla", "black|green|grey|blue*", 1, "black"},
    {"b", "black|green|grey|blue", -1, "b"},
    {"Black", "black|green", 0, "Black"},
    {"", "only", 1, ""},
    {"", "only*", 1, "only"},
    {"", "a|b", -1, ""},
    {"c ", "left|center|right*  ", 2, "center"},
    {"red|blue", "red|blue", 0, "red|blue"},
    {"z", "a|b", 0, "z"},
};

TEST_F(ParValues, MatchChoice) {
    for (const auto& c : choicecases) {
        std::string value = c.value;
        EXPECT_EQ(matchchoice(value, c.list), c.number) << c.value << " in " << c.list;
        EXPECT_EQ(value, c.after) << c.value << " in " << c.list;
    }
}

// good is intrange's result; lo and hi are checked only when it succeeds.
struct RangeCase {
    const char* text;
    bool good;
    std::int32_t lo, hi;
};
// Each case starts from lo -100 and hi 100, which fill a missing end, "*" stands for both, and any
// end outside them is refused, for example "0..200" or "-200".
const RangeCase intrangecases[] = {
    {"*", true, -100, 100}, {"3..5", true, 3, 5},    {"3-5", true, 3, 5},   {"-3", true, -3, -3},
    {"..5", true, -100, 5}, {"3..", true, 3, 100},   {"3-", false, 0, 0},   {"..", false, 0, 0},
    {"5..3", false, 0, 0},  {"0..200", false, 0, 0}, {"-200", false, 0, 0}, {"x..3", false, 0, 0},
};

TEST_F(ParValues, IntRange) {
    for (const auto& c : intrangecases) {
        std::int32_t lo = -100, hi = 100;
        EXPECT_EQ(intrange(*ev, c.text, lo, hi), c.good) << c.text;
        if (!c.good) continue;
        EXPECT_EQ(lo, c.lo) << c.text;
        EXPECT_EQ(hi, c.hi) << c.text;
    }
    // The same rule at the parser's wider integer limits: 20000000 exceeds hi.
    std::int32_t lo = -10000000, hi = 10000000;
    EXPECT_FALSE(intrange(*ev, "0..20000000", lo, hi));
}

// lo and hi enter as the bounds and leave as the range read; a single value sets both.
TEST_F(ParValues, RealRange) {
    double lo = -1e20, hi = 1e20;
    EXPECT_TRUE(realrange(*ev, "1e3", lo, hi));
    EXPECT_EQ(lo, 1000.0);
    EXPECT_EQ(hi, 1000.0);
    EXPECT_FALSE(realrange(*ev, "1..0", lo, hi));
    // Resets the bounds, which the first call left at 1000, so the open upper end of "-1.5.."
    // takes 1e20.
    lo = -1e20, hi = 1e20;
    EXPECT_TRUE(realrange(*ev, "-1.5..", lo, hi));
    EXPECT_EQ(lo, -1.5);
    EXPECT_EQ(hi, 1e20);
}

// defaultext edits name in place; after is the expected result.
struct ExtCase {
    const char* name;
    const char* ext;
    const char* after;
};
// The extension is added only when the last path component has no dot; "*" and blank names stay, a
// trailing "|" is dropped without adding one, and surrounding blanks are trimmed.
const ExtCase extcases[] = {
    {"data", ".grf", "data.grf"},
    {"a.b/data", ".grf", "a.b/data.grf"},
    {"data.txt", ".grf", "data.txt"},
    {"*", ".grf", "*"},
    {"data|", ".grf", "data"},
    {"  data  ", ".grf", "data.grf"},
    {"   ", ".grf", "   "},
    {"dir/data", ".grf", "dir/data.grf"},
    {"data", "", "data"},
};

TEST_F(ParValues, DefaultExtension) {
    for (const auto& c : extcases) {
        std::string name = c.name;
        defaultext(name, c.ext);
        EXPECT_EQ(name, c.after) << c.name;
    }
    // linelen-2 characters plus ".grf" would run past linelen, so the result is cut to linelen.
    std::string name(linelen - 2, 'n');
    defaultext(name, ".grf");
    EXPECT_EQ(name.size(), std::size_t(linelen));
}

// nonzeroexpr reports whether an expression is nonzero and sets failed when it cannot be
// evaluated.
TEST_F(ParValues, NonzeroExpr) {
    struct {
        const char* text;
        bool result, failed;
    } cases[] = {
        {"0", false, false}, {"2", true, false}, {"-1", true, false}, {"x y", false, true}};
    for (const auto& c : cases) {
        // Starts failed at the opposite of the expected value, so each call must write it.
        bool failed = !c.failed;
        EXPECT_EQ(nonzeroexpr(*ev, c.text, failed), c.result) << c.text;
        EXPECT_EQ(failed, c.failed) << c.text;
    }
}

}  // namespace
