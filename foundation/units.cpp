#include "foundation/units.h"

#include "foundation/messages.h"
#include "foundation/printargs.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace {

enum class Pending { none, truncate, lineend };

struct UnitFile {
    std::string name;  // as given by the caller
    std::filesystem::path
        path;  // absolute, so a later change of directory cannot redirect a reopen
    UnitMode mode = UnitMode::read;
    UnitCloser closer = nullptr;
    bool open = false;
    Pending pending = Pending::none;  // done just before the next write, so a unit that writes
                                      // nothing leaves its file as it was
    std::vector<char> buffer;  // the stream's buffer, larger than the library's; declared before
                               // the streams, so that it outlives their last flush
    std::ifstream in;
    std::ofstream out;
};

// A large plot file is read and written in few system calls.
constexpr std::size_t unitbuffer = 1 << 18;

template <class Stream>
void givebuffer(UnitFile& f, Stream& stream) {
    if (f.buffer.size() < unitbuffer) f.buffer.resize(unitbuffer);
    stream.rdbuf()->pubsetbuf(f.buffer.data(), static_cast<std::streamsize>(f.buffer.size()));
}

// Built on first use, so that messages written during static initialisation find the table.
std::array<UnitFile, maxunit + 1>& units() {
    static std::array<UnitFile, maxunit + 1> table;
    return table;
}

bool validunit(int unit) { return unit >= 1 && unit <= maxunit; }

// Lets go of the file without looking at the outcome.
void release(UnitFile& f) {
    if (f.in.is_open()) f.in.close();
    if (f.out.is_open()) f.out.close();
    f.in.clear();
    f.out.clear();
    f.name.clear();
    f.path.clear();
    f.open = false;
    f.closer = nullptr;
    f.pending = Pending::none;
}

// Ends the program over a file that could not be written. The unit is released first, so that
// the fatal message does not try to write to it again.
[[noreturn]] void writefailed(UnitFile& f) {
    const std::string name = f.name;
    release(f);
    std::string text = "Cannot write file ";
    text += pushqstr(name);
    text += '.';
    fatalmsg(text);
}

// A stream that failed keeps its failure, so a write made straight to the stream is caught by
// the next operation of the table on the unit.
void checkwritten(UnitFile& f) {
    if (!f.out) writefailed(f);
}

UnitFile* entryof(int unit) {
    if (!validunit(unit)) return nullptr;
    UnitFile& f = units()[unit];
    return f.open ? &f : nullptr;
}

// True when the file exists, is not empty and its last byte is not a line end.
bool lacksfinalnewline(const std::filesystem::path& path) {
    std::ifstream probe(path, std::ios::binary | std::ios::ate);
    if (!probe || probe.tellg() <= 0) return false;
    probe.seekg(-1, std::ios::end);
    char last = '\n';
    probe.get(last);
    return last != '\n';
}

bool openoutput(UnitFile& f) {
    givebuffer(f, f.out);
    switch (f.mode) {
        case UnitMode::write:
            f.out.open(f.path, std::ios::out | std::ios::trunc);
            return f.out.is_open();
        case UnitMode::rewrite:
            f.out.open(f.path, std::ios::out | std::ios::app);
            f.pending = Pending::truncate;
            return f.out.is_open();
        case UnitMode::append: {
            // A last line without its line end is still a line: new lines start after it.
            if (lacksfinalnewline(f.path)) f.pending = Pending::lineend;
            f.out.open(f.path, std::ios::out | std::ios::app);
            return f.out.is_open();
        }
        case UnitMode::read:
            break;
    }
    return false;
}

}  // namespace

bool openfile(int unit, std::string_view name, UnitMode mode, UnitCloser closer) {
    if (!validunit(unit)) return false;
    closeunit(unit);
    UnitFile& f = units()[unit];
    std::error_code ec;
    std::filesystem::path path = std::filesystem::absolute(std::filesystem::path(name), ec);
    if (ec || name.empty()) return false;
    f.path = path;
    f.mode = mode;
    bool ok = false;
    if (mode == UnitMode::read) {
        givebuffer(f, f.in);
        f.in.open(f.path);
        ok = f.in.is_open() && !std::filesystem::is_directory(f.path, ec);
    } else {
        ok = openoutput(f);
    }
    if (!ok) {
        release(f);
        return false;
    }
    f.name.assign(name);
    f.closer = closer;
    f.open = true;
    return true;
}

void closeunit(int unit) {
    if (!validunit(unit)) return;
    UnitFile& f = units()[unit];
    if (f.out.is_open()) {
        f.out.close();
        checkwritten(f);
    }
    release(f);
}

void closeowned(int unit) {
    UnitFile* f = entryof(unit);
    if (!f) return;
    if (f->closer)
        f->closer(unit);
    else
        closeunit(unit);
}

void closeallunits() {
    for (int unit = 1; unit <= maxunit; ++unit) closeunit(unit);
}

bool unitholdsfile(int unit) { return entryof(unit) != nullptr; }

const std::string& unitname(int unit) {
    static const std::string none;
    UnitFile* f = entryof(unit);
    return f ? f->name : none;
}

std::string unitpath(int unit) {
    UnitFile* f = entryof(unit);
    return f ? f->path.string() : std::string();
}

int freeunit(int first, int last) {
    for (int unit = first; unit <= last; ++unit)
        if (validunit(unit) && !unitholdsfile(unit)) return unit;
    return 0;
}

std::istream* unitinput(int unit) {
    UnitFile* f = entryof(unit);
    if (!f || f->mode != UnitMode::read) return nullptr;
    return &f->in;
}

std::ostream* unitoutput(int unit) {
    UnitFile* f = entryof(unit);
    if (!f || f->mode == UnitMode::read) return nullptr;
    checkwritten(*f);
    if (f->pending == Pending::truncate) {
        f->out.close();
        checkwritten(*f);
        f->out.open(f->path, std::ios::out | std::ios::trunc);
        if (!f->out.is_open()) writefailed(*f);
    } else if (f->pending == Pending::lineend) {
        f->out.put('\n');
        checkwritten(*f);
    }
    f->pending = Pending::none;
    return &f->out;
}

bool writeunitline(int unit, std::string_view line) {
    std::ostream* out = unitoutput(unit);
    if (!out) return false;
    // A line of usual length goes out with its line end in one write.
    std::array<char, 256> whole;
    if (line.size() < whole.size()) {
        std::copy(line.begin(), line.end(), whole.begin());
        whole[line.size()] = '\n';
        out->write(whole.data(), static_cast<std::streamsize>(line.size() + 1));
    } else {
        out->write(line.data(), static_cast<std::streamsize>(line.size()));
        out->put('\n');
    }
    checkwritten(units()[unit]);
    return true;
}

bool readboundedline(std::istream& in, std::string& line, std::size_t keep, bool& dropped) {
    static std::array<char, 4096> piece;
    line.clear();
    dropped = false;
    bool carriagereturn = false;  // the last character dropped
    for (bool first = true;; first = false) {
        in.getline(piece.data(), static_cast<std::streamsize>(piece.size()));
        if (in.bad() || (first && in.fail() && in.gcount() == 0)) return false;
        // A piece that filled the buffer leaves the failure flag set and the line unfinished;
        // otherwise the line end, when there was one, was counted but not stored.
        const bool more = in.fail() && !in.eof();
        auto n = static_cast<std::size_t>(in.gcount());
        if (!more && !in.eof()) --n;
        const std::string_view got(piece.data(), n);
        const std::size_t kept = std::min(n, keep - std::min(keep, line.size()));
        line.append(got.substr(0, kept));
        for (char c : got.substr(kept)) {
            dropped = dropped || carriagereturn || (c != ' ' && c != '\r');
            carriagereturn = c == '\r';
        }
        if (!more) return true;
        in.clear(in.rdstate() & ~std::ios::failbit);
    }
}

bool readunitline(int unit, std::string& line, std::size_t keep, bool& dropped) {
    std::istream* in = unitinput(unit);
    dropped = false;
    return in && readboundedline(*in, line, keep, dropped);
}

void flushunit(int unit) {
    UnitFile* f = entryof(unit);
    if (!f || f->mode == UnitMode::read) return;
    f->out.flush();
    checkwritten(*f);
}

void rewindunit(int unit) {
    UnitFile* f = entryof(unit);
    if (!f) return;
    if (f->mode == UnitMode::read) {
        f->in.clear();
        f->in.seekg(0);
        return;
    }
    f->pending = Pending::truncate;
}
