#pragma once
// An input with one huge line, made as it is read: a head, then length times "x", then a tail.
// While it is read it notes the most heap memory the program holds, so that a test can show that
// a reader does not hold the line whole. Heap memory is what the C library's allocator reports;
// under a sanitizer's own allocator it may stay unseen, and the growth is then 0.

#include <malloc.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <streambuf>
#include <string>
#include <utility>

namespace interptest {

class LongLine : public std::streambuf {
public:
    LongLine(std::string head, std::size_t length, std::string tail)
        : parts{std::move(head), std::string(piece, 'x'), std::move(tail)},
          left(length),
          start(heapinuse()),
          peak(start) {}

    // Bytes held at the most beyond what was held when the input was made.
    std::size_t peakgrowth() const { return peak - start; }

protected:
    int_type underflow() override {
        peak = std::max(peak, heapinuse());
        for (; part < parts.size(); ++part) {
            std::string& p = parts[part];
            const std::size_t n = part == 1 ? std::min(p.size(), left) : given ? 0 : p.size();
            if (n == 0) {
                given = false;
                continue;
            }
            if (part == 1)
                left -= n;
            else
                given = true;
            setg(p.data(), p.data(), p.data() + n);
            return traits_type::to_int_type(*gptr());
        }
        return traits_type::eof();
    }

private:
    static constexpr std::size_t piece = 1 << 16;
    static std::size_t heapinuse() {
        const auto info = mallinfo2();
        return info.uordblks + info.hblkhd;
    }

    std::array<std::string, 3> parts;  // head, a piece of the line, tail
    std::size_t part = 0;
    bool given = false;  // the head or the tail has been handed out
    std::size_t left;    // characters of the line still to come
    std::size_t start;
    std::size_t peak;
};

}  // namespace interptest
