/*
 * Tests the numbered file units: opening a unit on a file in read, write, rewrite or append mode,
 * then writing, reading, flushing, rewinding and closing it, plus the bounded line reader that
 * reading relies on. The Units fixture resets foundation state and gives each test an emptied
 * directory of its own, so files and open units from one test cannot reach the next. Write
 * behaviour comes from a table that gives the file's content before and after. Failing writes run
 * as death tests, each in a child process, and must end with a fatal message naming the file.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/messages.h"
#include "foundation/records.h"
#include "foundation/reset.h"
#include "foundation/units.h"
#include "testdir.h"

namespace fs = std::filesystem;

namespace {

class Units : public ::testing::Test {
protected:
    fs::path dir;

    // Foundation state is reset both here and in TearDown, so each test starts the same whatever
    // the test before it left open.
    void SetUp() override {
        resetfoundation();
        dir = freshtestdir();
    }
    void TearDown() override {
        resetfoundation();
        fs::remove_all(dir);
    }
    // Gives the file name under this test's directory as a string, the form openfile and put take.
    std::string path(const char* name) const { return (dir / name).string(); }
    static void put(const std::string& file, const std::string& content) {
        std::ofstream(file, std::ios::binary) << content;
    }
    // For example, numbered('a', 3) gives "a3", so a case can spell out its expected content line
    // by line.
    static std::string numbered(char letter, int i) {
        std::string line(1, letter);
        line += std::to_string(i);
        return line;
    }
    // Reads in binary so line ends, and a missing final newline, show exactly as stored.
    static std::string get(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

// What a file holds after it is opened on a unit in a given mode and some lines are written,
// with an optional rewind between the first and the later lines.
struct WriteCase {
    const char* what;
    const char* before;  // nullptr: the file does not exist
    UnitMode mode;
    int firstlines;  // lines "a1", "a2", ... written first
    bool rewind;
    int laterlines;  // lines "b1", ... written after the rewind
    const char* after;
};

// Rewrite keeps the old content until the first line is written. In the rewind cases, "a1" and
// "a2" are written, then a rewind, then "b1", giving "b1\n". With no later line the file keeps
// "a1\na2\n".
constexpr WriteCase writecases[] = {
    {"rewrite of a file nothing is written to keeps it", "old1\nold2\n", UnitMode::rewrite, 0,
     false, 0, "old1\nold2\n"},
    {"rewrite empties the file at the first line", "old1\nold2\nold3\n", UnitMode::rewrite, 1,
     false, 0, "a1\n"},
    {"rewrite creates a missing file at once", nullptr, UnitMode::rewrite, 0, false, 0, ""},
    {"rewound file starts over at the next line", nullptr, UnitMode::rewrite, 2, true, 1, "b1\n"},
    {"rewound file without new lines keeps the old ones", nullptr, UnitMode::rewrite, 2, true, 0,
     "a1\na2\n"},
    {"append goes behind the last line", "x\n", UnitMode::append, 1, false, 0, "x\na1\n"},
    {"append after a last line without its line end", "x", UnitMode::append, 1, false, 0,
     "x\na1\n"},
    {"append that writes nothing leaves an unended last line as it was", "x", UnitMode::append, 0,
     false, 0, "x"},
    {"append to an empty file", "", UnitMode::append, 1, false, 0, "a1\n"},
    {"rewound append file is written anew", "x\n", UnitMode::append, 1, true, 1, "b1\n"},
    {"write empties the file when it is opened", "old\n", UnitMode::write, 0, false, 0, ""},
};

TEST_F(Units, WriteModesAndRewind) {
    // The file is removed before each case so a case with no before-content starts with no file.
    // Every case reuses firstredirunit and closes it before checking.
    for (const auto& c : writecases) {
        auto file = path("out.txt");
        fs::remove(file);
        if (c.before) put(file, c.before);
        ASSERT_TRUE(openfile(firstredirunit, file, c.mode)) << c.what;
        for (int i = 1; i <= c.firstlines; ++i) writeunitline(firstredirunit, numbered('a', i));
        if (c.rewind) rewindunit(firstredirunit);
        for (int i = 1; i <= c.laterlines; ++i) writeunitline(firstredirunit, numbered('b', i));
        closeunit(firstredirunit);
        EXPECT_EQ(get(file), c.after) << c.what;
    }
}

TEST_F(Units, FlushMakesLinesVisibleWhileOpen) {
    auto file = path("log.txt");
    ASSERT_TRUE(openfile(protounit, file, UnitMode::append));
    writeunitline(protounit, "first");
    flushunit(protounit);
    // The file is read while the unit is still open, so the line can only be there because of the
    // flush.
    EXPECT_EQ(get(file), "first\n");
}

TEST_F(Units, NamesOpenStateAndFreeUnits) {
    auto a = path("a.txt"), b = path("b.txt");
    EXPECT_FALSE(unitholdsfile(firstredirunit));
    EXPECT_EQ(unitname(firstredirunit), "");
    // freeunit gives the lowest unit in the range that holds no file: first+1 once first and
    // first+2 are open, and 0 once all are taken.
    EXPECT_EQ(freeunit(firstredirunit, lastredirunit), firstredirunit);

    ASSERT_TRUE(openfile(firstredirunit, a, UnitMode::rewrite));
    ASSERT_TRUE(openfile(firstredirunit + 2, b, UnitMode::rewrite));
    EXPECT_TRUE(unitholdsfile(firstredirunit));
    EXPECT_EQ(unitname(firstredirunit), a);
    EXPECT_EQ(unitname(firstredirunit + 2), b);
    EXPECT_EQ(freeunit(firstredirunit, lastredirunit), firstredirunit + 1);

    // Reopening a unit closes what it held.
    ASSERT_TRUE(openfile(firstredirunit, b, UnitMode::append));
    EXPECT_EQ(unitname(firstredirunit), b);

    closeunit(firstredirunit);
    EXPECT_FALSE(unitholdsfile(firstredirunit));
    EXPECT_EQ(unitname(firstredirunit), "");
    EXPECT_EQ(freeunit(firstredirunit, firstredirunit), firstredirunit);

    // One file name may be held by several units at once, so every unit in the range can open
    // n.txt.
    for (int u = firstredirunit; u <= lastredirunit; ++u)
        ASSERT_TRUE(openfile(u, path("n.txt"), UnitMode::append));
    EXPECT_EQ(freeunit(firstredirunit, lastredirunit), 0);
}

// Units 0, -1 and maxunit+1 lie outside the unit range. A directory cannot be opened for reading,
// a missing parent directory fails both rewrite and append, and the empty name fails too. After
// each refusal every query gives empty or null, and a write fails.
TEST_F(Units, FailedOpensLeaveTheUnitClosed) {
    put(path("exists.txt"), "x\n");
    struct Case {
        int unit;
        std::string name;
        UnitMode mode;
    } cases[] = {
        {firstreadunit, path("missing.txt"), UnitMode::read},
        {firstreadunit, dir.string(), UnitMode::read},
        {firstredirunit, path("nodir/out.txt"), UnitMode::rewrite},
        {firstredirunit, path("nodir/out.txt"), UnitMode::append},
        {psunit, path("nodir/out.ps"), UnitMode::write},
        {firstredirunit, "", UnitMode::rewrite},
        {0, path("exists.txt"), UnitMode::read},
        {maxunit + 1, path("exists.txt"), UnitMode::read},
        {-1, path("exists.txt"), UnitMode::read},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(openfile(c.unit, c.name, c.mode)) << c.unit << " " << c.name;
        EXPECT_FALSE(unitholdsfile(c.unit)) << c.name;
        EXPECT_EQ(unitname(c.unit), "") << c.name;
        EXPECT_EQ(unitinput(c.unit), nullptr);
        EXPECT_EQ(unitoutput(c.unit), nullptr);
        EXPECT_FALSE(writeunitline(c.unit, "x"));
    }
}

TEST_F(Units, ReadsLinesAndStartsOver) {
    auto file = path("in.txt");
    // The last line has no line end yet is still read as "three". The check at the end shows that
    // reading and rewinding leave the file as it was.
    put(file, "one\n\nthree");
    ASSERT_TRUE(openfile(grfunit, file, UnitMode::read));
    EXPECT_EQ(unitoutput(grfunit), nullptr);
    EXPECT_FALSE(writeunitline(grfunit, "x"));
    std::string line;
    bool dropped = false;
    std::vector<std::string> lines;
    while (readunitline(grfunit, line, linelen, dropped)) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "", "three"}));
    rewindunit(grfunit);
    ASSERT_TRUE(readunitline(grfunit, line, linelen, dropped));
    EXPECT_EQ(line, "one");
    EXPECT_EQ(get(file), "one\n\nthree");
}

// A line longer than what is kept loses its end; dropped says whether that end held more than
// blanks and the carriage return of a CR LF line end.
TEST(BoundedLines, KeepTheirStartAndTellWhatWasDropped) {
    struct Case {
        const char* input;
        bool read;
        const char* line;
        bool dropped;
    };
    // With a limit of 5, a carriage return counts as a harmless part of the line end only right
    // before the newline and beyond the kept length. In "abcd\r\n" it fits within the five
    // characters and is kept. In "abcde\r \n" a blank follows it, so dropped is true.
    const Case cases[] = {
        {"abc\n", true, "abc", false},
        {"abcdefgh\n", true, "abcde", true},
        {"abcde   \n", true, "abcde", false},
        {"abcde  \r\n", true, "abcde", false},
        {"abcde\r \n", true, "abcde", true},
        {"abcde\r\r\n", true, "abcde", true},
        {"abcd\r\n", true, "abcd\r", false},
        {"\n", true, "", false},
        {"ab", true, "ab", false},
        {"", false, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        std::istringstream in(c.input);
        // The line starts as "old" so the empty-input case shows the line is cleared even when
        // false is returned.
        std::string line = "old";
        // Starting from the opposite of the expected value proves the reader sets dropped in every
        // case.
        bool dropped = !c.dropped;
        EXPECT_EQ(readboundedline(in, line, 5, dropped), c.read);
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(dropped, c.dropped);
    }
    // The second line has 1000 kept characters and then 9000 blanks. Only blanks are lost, so
    // dropped is false. The final line, without a line end, is still read.
    std::istringstream in(std::string(10000, 'x') + "\n" + std::string(1000, 'y') +
                          std::string(9000, ' ') + "\nlast");
    std::string line;
    bool dropped = false;
    ASSERT_TRUE(readboundedline(in, line, 1000, dropped));
    EXPECT_EQ(line, std::string(1000, 'x'));
    EXPECT_TRUE(dropped);
    ASSERT_TRUE(readboundedline(in, line, 1000, dropped));
    EXPECT_EQ(line, std::string(1000, 'y'));
    EXPECT_FALSE(dropped);
    ASSERT_TRUE(readboundedline(in, line, 1000, dropped));
    EXPECT_EQ(line, "last");
    EXPECT_FALSE(readboundedline(in, line, 1000, dropped));
}

// An input of one endless line: characters made as they are read, never held whole.
class EndlessLine : public std::streambuf {
public:
    explicit EndlessLine(std::size_t length) : left(length) {}

protected:
    // Hands out blocks of up to 65536 'x' until the length is used up, then a single newline, then
    // end of file.
    int_type underflow() override {
        if (left == 0 && !ended) {
            ended = true;
            block.fill('\n');
            setg(block.data(), block.data(), block.data() + 1);
            return '\n';
        }
        if (left == 0) return traits_type::eof();
        const std::size_t n = std::min(left, block.size());
        left -= n;
        block.fill('x');
        setg(block.data(), block.data(), block.data() + n);
        return 'x';
    }

private:
    std::array<char, 65536> block{};
    std::size_t left;
    bool ended = false;
};

TEST(BoundedLines, AHugeLineTakesNoMoreMemoryThanWhatIsKept) {
    // 32 << 20 is 33554432 characters, which is 512 full blocks.
    EndlessLine source(std::size_t{32} << 20);
    std::istream in(&source);
    std::string line;
    bool dropped = false;
    ASSERT_TRUE(readboundedline(in, line, 1000, dropped));
    EXPECT_EQ(line, std::string(1000, 'x'));
    EXPECT_TRUE(dropped);
    // A small capacity shows the reader never grew the line to hold the part it dropped.
    EXPECT_LT(line.capacity(), 4096u);
    EXPECT_FALSE(readboundedline(in, line, 1000, dropped));
}

// A relative name is resolved when the unit is opened, so writes after the change of directory
// still reach dir/rel.txt. The old directory is restored before the first ASSERT so a failing
// assertion cannot leave the process in the test directory.
TEST_F(Units, ChangeOfDirectoryDoesNotMoveAnOpenFile) {
    auto home = fs::current_path();
    fs::create_directories(dir / "elsewhere");
    fs::current_path(dir);
    put(path("rel.txt"), "old\n");
    bool opened = openfile(firstredirunit, "rel.txt", UnitMode::rewrite);
    fs::current_path(dir / "elsewhere");
    writeunitline(firstredirunit, "new");
    closeunit(firstredirunit);
    fs::current_path(home);
    ASSERT_TRUE(opened);
    EXPECT_EQ(get(path("rel.txt")), "new\n");
    EXPECT_FALSE(fs::exists(dir / "elsewhere" / "rel.txt"));
}

using UnitsDeathTest = Units;

// A write, flush, close or reopen that fails ends the program with a message naming the file,
// whichever operation meets the failure first.
TEST_F(UnitsDeathTest, FailedWritesEndTheProgram) {
    // Being constexpr lets the captureless lambdas use u and still convert to plain function
    // pointers.
    constexpr int u = firstredirunit;
    struct Case {
        const char* what;
        void (*action)();
        const char* file;
    } cases[] = {
        {"line, then flush",
         [] {
             // Writes to /dev/full fail for lack of space, so the line can only fail when it is
             // flushed.
             openfile(u, "/dev/full", UnitMode::write);
             writeunitline(u, "x");
             flushunit(u);
         },
         "/dev/full"},
        {"line, then close",
         [] {
             openfile(u, "/dev/full", UnitMode::rewrite);
             writeunitline(u, "x");
             closeunit(u);
         },
         "/dev/full"},
        {"more lines than the buffer holds",
         [] {
             openfile(u, "/dev/full", UnitMode::append);
             // 100000 lines of 11 bytes each make about 1.1 MB, more than the buffer holds, so a
             // write itself fails before any close.
             for (int i = 0; i < 100000; ++i) writeunitline(u, "0123456789");
         },
         "/dev/full"},
        {"straight to the stream, caught by the next operation",
         [] {
             openfile(psunit, "/dev/full", UnitMode::write);
             *unitoutput(psunit) << "%!PS\n" << std::flush;
             // Writing around the unit layer goes unnoticed until the next unit call, which must
             // detect the stream's failed state.
             unitoutput(psunit);
         },
         "/dev/full"},
        {"straight to the stream, caught by closing every unit",
         [] {
             openfile(psunit, "/dev/full", UnitMode::write);
             *unitoutput(psunit) << "%!PS\n";
             closeallunits();
         },
         "/dev/full"},
        {"rewound file whose directory went away before it was emptied",
         [] {
             // "gone" is relative to dir, since the child moved there first. Rewrite only empties
             // the file at the first line, so the open succeeds and the failure comes at
             // writeunitline.
             std::filesystem::create_directory("gone");
             openfile(u, "gone/f", UnitMode::rewrite);
             std::filesystem::remove_all("gone");
             writeunitline(u, "x");
         },
         "gone/f"},
    };
    for (const auto& c : cases) {
        // The pattern is anchored at both ends and takes the file name literally; "/dev/full" and
        // "gone/f" contain no regex special characters.
        const std::string message =
            std::string("^\\*\\*\\* FATAL ERROR: Cannot write file \"") + c.file + "\"\\.\n$";
        // The child sends screen output to std::cerr, where EXPECT_EXIT looks for the message. If
        // the action ever returned, "still running" would break the match.
        EXPECT_EXIT(
            {
                screenrecord = &std::cerr;
                std::filesystem::current_path(dir);
                c.action();
                std::cerr << "still running";
            },
            testing::ExitedWithCode(1), message)
            << c.what;
    }
}

}  // namespace
