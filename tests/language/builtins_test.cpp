/*
 * Checks the built-in functions of the expression language by evaluating expression texts with
 * evalexpr and comparing a typed text form of each result, such as "i:42" or "fail". Tests set the
 * shared records (fitrecord, coordrecord, execrecord, varrecord) directly and read them back
 * through the built-ins, so SetUp resets the language, plot and execution records first. SetUp
 * also makes an empty temporary directory per test; TearDown closes all units, returns to the
 * starting directory and then removes it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "foundation/execrecord.h"
#include "foundation/textutil.h"
#include "foundation/units.h"
#include "language/builtins.h"
#include "language/evaluator.h"
#include "language/plotrecords.h"
#include "language/records.h"
#include "language/reset.h"
#include "language/results.h"
#include "language/varstore.h"

namespace fs = std::filesystem;

namespace {

// The value of an expression as text ("i:42", "r:2.5", "c:1,2", "t:abc") or "fail".
std::string valueof(EvalContext& ev, const std::string& expr) {
    const Value& v = evalexpr(ev, expr, 0);
    switch (v.type) {
        case typeint:
            return "i:" + std::to_string(v.intvalue);
        case typereal: {
            char buf[40];
            // %.17g prints enough digits to tell any two doubles apart, so comparing the strings
            // compares the values exactly; 2.5 prints as "r:2.5".
            std::snprintf(buf, sizeof buf, "r:%.17g", v.realvalue);
            return buf;
        }
        case typecplx:
            // std::to_string writes six decimals, so the pair (1,2) becomes "c:1.000000,2.000000".
            return "c:" + std::to_string(v.cplxvalue.real()) + "," +
                   std::to_string(v.cplxvalue.imag());
        case typetext:
            return "t:" + std::string(textof(v));
        default:
            return "fail";
    }
}

struct Case {
    const char* expr;
    const char* want;
};

class Builtins : public ::testing::Test {
protected:
    std::unique_ptr<EvalContext> ev = std::make_unique<EvalContext>();
    std::string value(const std::string& expr) { return valueof(*ev, expr); }

    void SetUp() override {
        resetlanguage();
        resetplotrecords();
        resetexecrecord();
        // The process id and the test name keep concurrent runs and different tests apart; the
        // directory is removed first in case an earlier run left it behind.
        dir = fs::temp_directory_path() /
              ("builtins_test_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Kept so TearDown can return here after Files and WorkingDirectory change the working
        // directory.
        home = fs::current_path();
    }
    void TearDown() override {
        closeallunits();
        fs::current_path(home);
        fs::remove_all(dir);
    }

    // Appends at index count after growing the store to hold it, so a later definition of the same
    // name sits above the earlier one; ExternalAndGlobalScopes relies on that order.
    static void define(const std::string& name, const std::string& val) {
        growvars(varrecord.count + 1, vargrowth);
        varrecord.names[static_cast<std::size_t>(varrecord.count)] = name;
        varrecord.values[static_cast<std::size_t>(varrecord.count)] = val;
        ++varrecord.count;
    }

    // The temporary stream is closed at the end of the statement, so the file is complete when its
    // path is returned.
    std::string file(const std::string& name, const std::string& content = "x\n") {
        auto path = (dir / name).string();
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << content;
        return path;
    }

    void check(std::initializer_list<Case> cases) {
        for (const auto& c : cases) EXPECT_EQ(value(c.expr), c.want) << c.expr;
    }

    fs::path dir, home;
};

// The name, the argument count and the argument types choose the function; nothing is
// converted.
TEST_F(Builtins, DispatchByNameCountAndTypes) {
    // One fitted parameter, so index 1 is valid while indices 0 and 2 fail.
    fitrecord.npar = 1;
    fitrecord.par = {4.5};
    fitrecord.err = {0.5};
    // No argument is converted: xframe wants a real and fitpar an integer, so xframe(1) and
    // fitpar(1.0) fail.
    check({
        {"xframe(1)", "fail"},
        {"xframe(1.0)", "r:1"},
        {"fitpar(1.0)", "fail"},
        {"fitpar(1)", "r:4.5"},
        {"fiterr(1)", "r:0.5"},
        {"fitpar(2)", "fail"},
        {"fiterr(0)", "fail"},
        {"Rand", "fail"},
        {"rand((1,2))", "fail"},
        {"rand(1,2,3)", "fail"},
        {"maxint(1)", "fail"},
        {"lenstr(1)", "fail"},
        {"if(1,2,3,4)", "fail"},
        {"match('a',1)", "fail"},
        {"maxint", "i:2147483647"},
        {"irank", "i:0"},
        {"master", "i:1"},
        {"gethostid", "i:0"},
    });
    execrecord.irank = 3;
    check({{"irank", "i:3"}, {"master", "i:0"}});
}

TEST_F(Builtins, PlotStateReaders) {
    coordrecord = {10, 110, 20, 220, -1, 3, 5, 9};
    fitrecord.chisq = 1.25;
    fitrecord.prob = 0.75;
    // xframe and yframe map a fraction of the plot range: xframe(0.5) is -1 + 0.5 × (3 − (−1)) =
    // 1, and yframe(0.25) is 5 + 0.25 × (9 − 5) = 6.
    check({
        {"viewx0", "r:10"},
        {"viewx1", "r:110"},
        {"viewy0", "r:20"},
        {"viewy1", "r:220"},
        {"plotx0", "r:-1"},
        {"plotx1", "r:3"},
        {"ploty0", "r:5"},
        {"ploty1", "r:9"},
        {"xframe(0.5)", "r:1"},
        {"yframe(0.25)", "r:6"},
        {"fitchisq", "r:1.25"},
        {"fitprob", "r:0.75"},
        {"fitpar(1)", "fail"},  // no fit yet
    });
}

TEST_F(Builtins, ClocksDateTimeAndProcess) {
    EXPECT_EQ(value("walltime"), "i:0");  // the first reading sets the base
    EXPECT_EQ(value("cputime"), "r:0");
    auto time = value("time");
    // The indexes count the two characters of "t:", so the colons are the third and sixth
    // characters of the time itself, and the dashes of the date below likewise.
    ASSERT_EQ(time.size(), 10u) << time;
    EXPECT_EQ(time[4], ':');
    EXPECT_EQ(time[7], ':');
    auto date = value("date");
    ASSERT_EQ(date.size(), 12u) << date;
    EXPECT_EQ(date[4], '-');
    EXPECT_EQ(date[7], '-');
    EXPECT_EQ(value("getpid"), "i:" + std::to_string(::getpid()));
    execrecord.workerpid = 77;
    EXPECT_EQ(value("getpid"), "i:77");
}

TEST_F(Builtins, RandomNumbers) {
    struct Draw {
        const char* expr;
        double want;  // 0 for failure
    };
    const Draw draws[] = {
        {"rand(0)", 0.28538092181901786},
        {"rand(1)", 0.28538092181901786},
        {"rand(-1)", 0.28538092181901786},
        {"rand(-2147483647-1)", 0.28538092181901786},  // restarts from 1, never negated
        {"rand(7,3)", 0.3178740857987461},
        {"rand(-7,1)", 0.45206038594592596},
        {"rand(7,0)", 0.0},
        {"rand(7,-1)", 0.0},
    };
    for (const auto& d : draws) {
        int status = 0;
        double got = evalreal(*ev, d.expr, status);
        // A want of 0 marks a failure, which evalreal reports with status -1; rand(7,0) and
        // rand(7,-1) fail.
        EXPECT_EQ(status, d.want == 0.0 ? -1 : 0) << d.expr;
        EXPECT_EQ(got, d.want) << d.expr;
    }
    // After resetlanguage the bare rand gives the same three draws on every run, so the reset
    // restarts the generator.
    resetlanguage();
    int status = 0;
    EXPECT_EQ(evalreal(*ev, "rand", status), 0.6554164005380956);
    EXPECT_EQ(evalreal(*ev, "rand", status), 0.20099520145671695);
    EXPECT_EQ(evalreal(*ev, "rand", status), 0.8936224588040831);
}

TEST_F(Builtins, GaussGivesTheHeldDeviateSecond) {
    int status = 0;
    EXPECT_NEAR(evalreal(*ev, "gauss", status), -1.1147121808, 1e-10);
    EXPECT_NEAR(evalreal(*ev, "gauss", status), 0.5794039280, 1e-10);
}

TEST_F(Builtins, MacroNames) {
    check({{"macro", "fail"}, {"fullmacro", "fail"}});
    execrecord.depth = 11;
    // macro drops the part up to the last slash or closing bracket; fullmacro keeps the stored
    // name.
    execrecord.macroname[11] = "dir/sub/name";
    check({{"macro", "t:name"}, {"fullmacro", "t:dir/sub/name"}});
    execrecord.depth = 12;
    execrecord.macroname[12] = "[lib.macros]plotit";
    check({{"macro", "t:plotit"}});
    execrecord.macroname[12] = "plain";
    check({{"macro", "t:plain"}});
}

TEST_F(Builtins, VariableValuesAndCounts) {
    define("g", "'glob'");
    define("x", "1,2,3");
    define("q", "'a,b',c");
    define("w", "word");
    define("b", " ");
    define("n", "NULL");
    // length counts list elements and a comma inside quotes does not split: "'a,b',c" has 2, a
    // blank value 0. A NULL variable exists but is not defined; val gives empty text for it and
    // for a missing name, and its default must be a text.
    check({
        {"val('x')", "t:1,2,3"},     {"val('g')", "t:'glob'"},  // as stored, not evaluated
        {"val('nosuch')", "t:"},     {"val('n')", "t:"},        {"val('nosuch','dflt')", "t:dflt"},
        {"val('nosuch',5)", "fail"}, {"val('x',5)", "t:1,2,3"}, {"val(1)", "fail"},
        {"length('x')", "i:3"},      {"length('q')", "i:2"},    {"length('w')", "i:1"},
        {"length('b')", "i:0"},      {"length('n')", "i:0"},    {"length('nosuch')", "i:0"},
        {"exist('n')", "i:1"},       {"def('n')", "i:0"},       {"def('x')", "i:1"},
        {"exist('nosuch')", "i:0"},  {"lenstr('ab  ')", "i:2"}, {"len_trim('')", "i:0"},
    });
}

// Inside macros external sees the levels below the running one and global the global section.
TEST_F(Builtins, ExternalAndGlobalScopes) {
    define("v", "'global'");
    define("v", "'level11'");
    define("v", "'level12'");
    check({{"external('v')", "t:'level12'"}, {"global('v')", "t:'level12'"}});
    // With these bases val still finds the newest v at index 2, external reaches index 1 and
    // global index 0.
    execrecord.depth = 12;
    varrecord.varbase[11] = 2;
    varrecord.varbase[12] = 3;
    check({
        {"val('v')", "t:'level12'"},
        {"external('v')", "t:'level11'"},
        {"global('v')", "t:'global'"},
        {"global('other','none')", "t:none"},
    });
}

TEST_F(Builtins, Files) {
    auto name = file("data.txt");
    auto sub = (dir / "subdir").string();
    fs::create_directories(sub);
    check({
        {("existfile('" + name + "')").c_str(), "i:1"},
        {("existfile('" + name + "   ')").c_str(), "i:1"},
        {("existfile('" + name + ".no')").c_str(), "i:0"},
        {("existfile('" + sub + "')").c_str(), "i:0"},  // a directory is no file
        {"existfile('')", "i:0"},
        {("opened('" + name + "')").c_str(), "i:0"},
    });
    struct stat st {};
    ASSERT_EQ(::stat(name.c_str(), &st), 0);
    EXPECT_EQ(value("mtime('" + name + "')"), "i:" + std::to_string(st.st_mtime));
    EXPECT_EQ(value("mtime('" + name + ".no')"), "fail");

    // grfunit holds the file open for reading until closeunit, and opened follows it.
    ASSERT_TRUE(openfile(grfunit, name, UnitMode::read));
    EXPECT_EQ(value("opened('" + name + "')"), "i:1");
    fs::current_path(dir);
    EXPECT_EQ(value("opened('./data.txt')"), "i:1");  // the same file under another name
    closeunit(grfunit);
    EXPECT_EQ(value("opened('" + name + "')"), "i:0");
}

TEST_F(Builtins, MacroAndCommandSearch) {
    execrecord.macroext = ".trv";
    file("lib1/one.trv");
    file("lib2/two.trv");
    // A directory with the macro extension is no macro, so three is not found.
    fs::create_directories(dir / "lib2" / "three.trv");
    auto d = dir.string();
    check({{"existmacro('one')", "i:0"}});  // no path
    // The path has leading, trailing and empty entries around the two directories; the lookup
    // still finds one in lib1 and two in lib2.
    define("path", " ," + d + "/lib1,  ," + d + "/lib2 ");
    check({
        {"existmacro('one')", "i:1"},
        {"existmacro('two')", "i:1"},
        {"existmacro('three')", "i:0"},
        {"existmacro('four')", "i:0"},
        {("existmacro('" + d + "/lib2/two')").c_str(), "i:1"},
        {"existmacro('lib2/two')", "i:0"},  // a name with a directory is not searched
        {"existcommand('two')", "i:1"},
        {"existcommand('mycmd')", "i:0"},
    });
    // The finder installed here is asked by existcommand but not by existmacro; it compares the
    // name without trailing blanks.
    setdeffinder([](std::string_view name) { return trimright(name) == "mycmd" ? 1 : 0; });
    check({{"existcommand('mycmd')", "i:1"}, {"existmacro('mycmd')", "i:0"}});
}

TEST(HostIdentifier, IsAlwaysZero) { EXPECT_EQ(hostid(), 0); }

TEST_F(Builtins, WorkingDirectory) {
    fs::current_path(dir);
    EXPECT_EQ(value("getcwd"), "t:" + fs::current_path().string());

    // Longer than 1000 characters: no text that a slot can hold.
    auto deep = dir;
    for (int k = 0; k < 6; ++k) deep /= std::string(200, 'd');
    fs::create_directories(deep);
    fs::current_path(deep);
    EXPECT_EQ(value("getcwd"), "fail");

    // Removed under our feet: the system cannot tell.
    auto gone = dir / "gone";
    fs::create_directories(gone);
    fs::current_path(gone);
    // The working directory is removed while the process stays in it, so getcwd fails.
    fs::remove(gone);
    EXPECT_EQ(value("getcwd"), "fail");
}

// Trailing blanks of the name are ignored, an unset or empty name gives empty text, and a value of
// 1200 characters is cut to the 1000 a slot holds.
TEST_F(Builtins, Environment) {
    ::setenv("BUILTINS_TEST_VAR", "some value", 1);
    ::unsetenv("BUILTINS_TEST_UNSET");
    check({
        {"getenv('BUILTINS_TEST_VAR')", "t:some value"},
        {"getenv('BUILTINS_TEST_VAR  ')", "t:some value"},
        {"getenv('BUILTINS_TEST_UNSET')", "t:"},
        {"getenv('')", "t:"},
    });
    ::setenv("BUILTINS_TEST_VAR", std::string(1200, 'v').c_str(), 1);
    EXPECT_EQ(value("lenstr(getenv('BUILTINS_TEST_VAR'))"), "i:1000");
    ::unsetenv("BUILTINS_TEST_VAR");
}

TEST_F(Builtins, NamedResults) {
    check({{"result('r')", "fail"}, {"existresult('r')", "i:0"}});
    setresint("i", 5);
    setresreal("r", 2.5);
    setrescplx("c", {1.0, 2.0});
    // A text result loses its trailing blanks when read back: "text  " gives "t:text".
    setrestext("t", "text  ");
    check({
        {"result('i')", "i:5"},
        {"result('r')", "r:2.5"},
        {"result('c')", "c:1.000000,2.000000"},
        {"result('t')", "t:text"},
        {"existresult('t')", "i:1"},
        {"result('none')", "fail"},
    });
}

TEST_F(Builtins, TextSearches) {
    // indexr gives the position of the last occurrence: "bc" last starts at 5 in "abcabc"; an
    // empty pattern gives the length plus one, here 3.
    check({
        {"match('abc','a*')", "i:1"},
        {"match('abc','a?c')", "i:1"},
        {"match('abc','b*')", "i:0"},
        {"indexr('abcabc','bc')", "i:5"},
        {"indexr('abc','x')", "i:0"},
        {"indexr('ab','abc')", "i:0"},
        {"indexr('ab','')", "i:3"},
    });
}

// A text argument is read over its length, held between 0 and the slot's 1000 characters.
TEST_F(Builtins, TextLengthsAreClamped) {
    // builtinfn is called on a slot directly, with a length in intvalue that no evaluation would
    // leave: -5 reads as 0 characters and 5000 as 1000.
    OperandSlots slots;
    Value& v = slots[0];
    settext(v, "abc");
    const int args[] = {1};
    v.intvalue = -5;
    builtinfn("lenstr", args, 1, slots);
    EXPECT_EQ(v.type, typeint);
    EXPECT_EQ(v.intvalue, 0);
    settext(v, std::string(1000, 'x'));
    v.intvalue = 5000;
    builtinfn("lenstr", args, 1, slots);
    EXPECT_EQ(v.intvalue, 1000);
}

TEST_F(Builtins, FromCstrBlanksFromTheFirstNul) {
    char text[] = {'a', 'b', '\0', 'c', 'd'};
    // From the first NUL to the end of the array every character becomes a blank; an array without
    // a NUL is left as it is.
    fromcstr(text);
    EXPECT_EQ(std::string(text, 5), "ab   ");
    char none[] = {'x', 'y'};
    fromcstr(none);
    EXPECT_EQ(std::string(none, 2), "xy");
}

}  // namespace
