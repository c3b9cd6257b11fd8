// Stands in for the parameter parser's matchchoice until that parser is part of the tree; it is
// deleted then, and the tests run against the real one.
#include <string>
#include <string_view>

#include "foundation/textutil.h"
#include "language/params.h"

int matchchoice(std::string& value, std::string_view list) {
    list = trimright(list);
    bool complete = !list.empty() && list.back() == '*';
    if (complete) list.remove_suffix(1);
    std::string_view v = trimright(value);
    int found = 0, number = 0;
    std::string_view word;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t bar = list.find('|', start);
        std::string_view choice = list.substr(start, bar == list.npos ? list.npos : bar - start);
        ++number;
        if (choice.substr(0, v.size()) == v) {
            if (found == 0) {
                found = number;
                word = choice;
            } else if (word.size() > v.size()) {
                return -1;
            }
        }
        if (bar == list.npos) break;
        start = bar + 1;
    }
    if (found > 0 && complete) value = std::string(word);
    return found;
}
