/*
 * Shared fixture and helpers of the plot tests. SetUp resets every layer, gives each test a fresh
 * directory, and sends messages to a string stream that messages() drains. mark() and sincemark()
 * use file positions to return only the output written between calls. TearDown closes any open
 * output and then checks each .ps file with Ghostscript twice: once for its drawing against its
 * declared BoundingBox, and once for text faults reported by inkcheck.ps. Free functions split and
 * search output, including the text blocks of aligned labels.
 */
#include "pstest.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "foundation/execrecord.h"
#include "foundation/messages.h"
#include "foundation/records.h"
#include "foundation/reset.h"
#include "foundation/units.h"
#include "language/reset.h"
#include "plotting/plotstate.h"
#include "plotting/psfile.h"
#include "tests/foundation/testdir.h"

namespace fs = std::filesystem;

namespace {

constexpr int offset = 5000;  // points by which each page is moved on the medium

struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

std::string readall(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Only a line that starts with the label is read, so "%%HiResBoundingBox" lines never match. The
// result is false unless four numbers follow.
bool readbox(const std::string& line, Box& box) {
    constexpr std::string_view label = "%%BoundingBox:";
    if (line.compare(0, label.size(), label) != 0) return false;
    std::istringstream in(line.substr(label.size()));
    return static_cast<bool>(in >> box.x0 >> box.y0 >> box.x1 >> box.y1);
}

// The first box line of the file is the one used.
bool declaredbox(const fs::path& file, Box& declared) {
    for (const auto& line : splitlines(readall(file)))
        if (readbox(line, declared)) return true;
    return false;
}

// Runs the shell command and collects what it prints; returns its status.
int runcommand(const std::string& cmd, std::string& out) {
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    std::size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, got);
    // The result is -1 if the command can't be started, and otherwise pclose's status, which is 0
    // when the command succeeds.
    return pclose(p);
}

// Runs Ghostscript with inkcheck.ps before the file, passed through inkframes.sed, which marks
// the texts of each frame; list asks for every text's box, all for every fault.
int runinkcheck(const fs::path& file, const Box& page, bool list, bool all, std::string& out) {
    std::ostringstream cmd;
    // The marked file reaches Ghostscript on standard input, read through "-" after inkcheck.ps.
    // inkpage holds the declared box, and error output is merged into what is collected.
    cmd << "sed -f '" TEST_SOURCE_DIR "/e2e/inkframes.sed' '" << file.string()
        << "' | gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=nullpage -c '/inkpage [" << page.x0 << ' '
        << page.y0 << ' ' << page.x1 << ' ' << page.y1 << "] def"
        << (list ? " /inklist true def" : "") << (all ? " /inkallfaults true def" : "")
        << "' -f '" TEST_SOURCE_DIR "/e2e/inkcheck.ps' - -c inkdone 2>&1";
    return runcommand(cmd.str(), out);
}

}  // namespace

// Returns an empty string when every page draws inside the declared box, and a message otherwise.
// Each BoundingBox line from the bbox device is one page. Any other line that is not blank and not
// HiRes is taken as a Ghostscript complaint. Example: with a box of 0 0 595 842, a report of 4990
// 5000 5100 5100 moves back to -10 0 100 100 and fails on the left edge.
std::string gscheck(const fs::path& file) {
    Box declared;
    if (!declaredbox(file, declared)) return file.string() + ": no %%BoundingBox";

    // The bbox device clips at the edges of its page, so the page is moved into the middle of a
    // large medium: what lies below or left of the page is measured too.
    std::string cmd = "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=bbox -dDEVICEWIDTHPOINTS=" +
                      std::to_string(2 * offset) +
                      " -dDEVICEHEIGHTPOINTS=" + std::to_string(2 * offset) +
                      " -dFIXEDMEDIA -c '<< /BeginPage { pop " + std::to_string(offset) +
                      " dup translate } >> setpagedevice' -f '" + file.string() + "' 2>&1";
    std::string out;
    int status = runcommand(cmd, out);
    if (status == -1) return "cannot run Ghostscript";
    if (status != 0) return file.string() + ": Ghostscript failed:\n" + out;
    int pages = 0;
    for (const auto& line : splitlines(out)) {
        Box page;
        if (!readbox(line, page)) {
            if (!line.empty() && line.rfind("%%HiResBoundingBox", 0) != 0)
                return file.string() + ": Ghostscript says: " + line;
            continue;
        }
        ++pages;
        // A page that draws nothing is reported as all zeros, without the offset, and is skipped.
        if (page.x0 == 0 && page.y0 == 0 && page.x1 == 0 && page.y1 == 0) continue;  // empty
        if (page.x0 - offset < declared.x0 || page.y0 - offset < declared.y0 ||
            page.x1 - offset > declared.x1 || page.y1 - offset > declared.y1)
            return file.string() + ": page " + std::to_string(pages) + " draws over " +
                   std::to_string(page.x0 - offset) + " " + std::to_string(page.y0 - offset) + " " +
                   std::to_string(page.x1 - offset) + " " + std::to_string(page.y1 - offset) +
                   ", outside the declared box";
    }
    if (pages == 0) return file.string() + ": Ghostscript reported no page";
    return {};
}

std::string inkcheck(const fs::path& file, bool allfaults) {
    Box page;
    if (!declaredbox(file, page)) return file.string() + ": no %%BoundingBox";
    std::string out;
    int status = runinkcheck(file, page, false, allfaults, out);
    if (status == -1) return "cannot run Ghostscript";
    if (status != 0) return file.string() + ": Ghostscript failed:\n" + out;
    std::string faults;
    // Each line inkcheck.ps prints is a fault, prefixed with the file name. No output means no
    // fault.
    for (const auto& line : splitlines(out)) faults += file.string() + ": " + line + "\n";
    return faults;
}

std::vector<InkText> inktexts(const fs::path& file) {
    Box page;
    std::string out;
    // Any failure gives an empty list rather than a message.
    if (!declaredbox(file, page) || runinkcheck(file, page, true, false, out) != 0) return {};
    std::vector<InkText> texts;
    for (const auto& line : splitlines(out)) {
        // page N: ink "TEXT" x0 y0 x1 y1 frame F size S
        InkText t;
        // The first and last quotes bound the text, so a text may itself hold quotes.
        auto open = line.find('"'), close = line.rfind('"');
        if (line.find(": ink \"") == std::string::npos || open == close ||
            std::sscanf(line.c_str(), "page %d:", &t.page) != 1)
            continue;
        t.text = line.substr(open + 1, close - open - 1);
        std::string frameword, sizeword;
        // The words "frame" and "size" are read into throwaway strings to skip them.
        std::istringstream(line.substr(close + 1)) >> t.x0 >> t.y0 >> t.x1 >> t.y1 >> frameword >>
            t.frame >> sizeword >> t.size;
        texts.push_back(t);
    }
    return texts;
}

// A final newline adds no empty entry, and empty text gives no lines. "a\n\nb" gives "a", "", "b".
std::vector<std::string> splitlines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Collects the text of each "/text {" ... "} def" block. A piece line loses its leading "(" and
// its 9 closing characters, ") process", so "(ab) process" adds "ab". A vertical "0 y rmoveto"
// whose y doesn't start with a minus sign adds a '^'.
std::vector<std::string> alignedtexts(const std::string& output) {
    std::vector<std::string> texts;
    bool open = false;
    for (const auto& line : splitlines(output)) {
        if (line == "/text {") {
            texts.emplace_back();
            open = true;
        } else if (line == "} def") {
            open = false;
        } else if (open && line.size() > 10 && line.front() == '(') {
            texts.back() += line.substr(1, line.size() - 10);  // "(" piece ") process"
        } else if (open && line.starts_with("0 ") && line.ends_with(" rmoveto") && line[2] != '-') {
            texts.back() += '^';
        }
    }
    return texts;
}

int countof(const std::string& text, const std::string& part) {
    int n = 0;
    // The search restarts one character after each find, so matches may overlap: "aa" occurs twice
    // in "aaa".
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

void PlotTest::SetUp() {
    resetfoundation();
    resetexecrecord();
    resetlanguage();
    resetplotting();
    dir = freshtestdir();
    // Messages go to the fixture's stream from here on, until TearDown restores standard output.
    screenrecord = &screen;
}

void PlotTest::TearDown() {
    // The output is closed first so the files checked below are complete documents.
    if (!plotout.noplotfile) psclose();
    screenrecord = &std::cout;
    // The shuffled pass writes the files the single tests have checked already.
    const bool checked = std::getenv("TEST_SKIP_GSCHECK") != nullptr;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (checked || entry.path().extension() != ".ps") continue;
        EXPECT_EQ(gscheck(entry.path()), "");
        std::string faults;
        for (const auto& line : splitlines(inkcheck(entry.path())))
            if (!beyondpage || line.find(" outside the page by ") == std::string::npos)
                faults += line + "\n";
        EXPECT_EQ(faults, "");
    }
    resetplotting();
    resetfoundation();
    fs::remove_all(dir);
}

void PlotTest::openplot(const char* orientation, const char* size) {
    psopen(path("plot.ps"), "ps", orientation, size);
    // The assertion stops the test if no output opened. The mark puts sincemark past the header
    // and first page.
    ASSERT_FALSE(plotout.noplotfile) << messages();
    mark();
}

// Reading the messages also clears them, so each check sees only what came after the last one.
std::string PlotTest::messages() {
    std::string text = screen.str();
    screen.str("");
    return text;
}

std::string PlotTest::filetext(const std::string& name) const { return readall(dir / name); }

void PlotTest::mark() {
    // The unit is flushed first so that the file size includes buffered output.
    flushunit(psunit);
    markpos = filetext().size();
}

std::string PlotTest::sincemark() {
    flushunit(psunit);
    std::string text = filetext().substr(markpos);
    // The mark moves to the end, so a second call with nothing new written returns "".
    markpos += text.size();
    return text;
}
