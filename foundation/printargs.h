#pragma once
// The print-argument stack and the message formatter. The variable parts of a message are pushed
// here; each push returns the placeholder that the message text carries in their place, and the
// formatter puts the values back in when the message is written. A value is shown as it is: a
// formatting code in it ("@/") is text, unless the value was pushed as the message's own text
// (pushowntext).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/messages.h"

constexpr int maxprintargs = 29;

struct PrintArgs {
    int count = 0;  // arguments pushed for the message being built
    std::array<std::string, maxprintargs>
        texts;  // text slots, 1000 characters at most; slot k at k-1
    std::array<double, maxprintargs> reals{};
    std::array<std::int32_t, maxprintargs> ints{};
    std::array<bool, maxprintargs> owntext{};  // the text slot holds the message's own text
    // Text slots keep their storage, so storing into them never allocates.
    PrintArgs() {
        for (auto& t : texts) t.reserve(linelen);
    }
};

// A formatted message: linelen characters, filled up with blanks.
using MsgText = std::array<char, linelen>;
// One flag per character of a formatted message: true where the character is the message's own
// (its text, or a text pushed by pushowntext), false where it came from a value put in.
using MsgOwn = std::array<bool, linelen>;

// Each push stores its value into the next slot and returns the placeholder for it. A push
// beyond maxprintargs is the fatal message "Too many print arguments.".
std::string pushstr(std::string_view text);
std::string pushqstr(std::string_view text);  // shown between double quotes
// A text that is part of the message's own text, not a value: its "@/" start new lines as in
// the message text (the words of the print and error commands).
std::string pushowntext(std::string_view text);
std::string pushstrw(std::string_view text,
                     int width);  // right-justified, or left for a negative width
std::string pushint(std::int32_t value);
std::string pushintw(std::int32_t value, int width);
std::string pushreal(double value, int digits);  // in the form of fmtreal
std::string pushfix(double value, int width, int decimals);
std::string pushexp(double value, int width, int decimals);
// Takes two slots: the count and the noun, made plural unless the count is 1.
std::string pushcount(std::int32_t count, std::string_view noun);

// How the control characters of text arguments are written: as they are, or visibly, each as
// "\" and its three octal digits ("\033" for escape), so that a text from a file cannot drive the
// terminal. Control characters are the codes below 32 but the tab, and 127.
enum class ArgControls { raw, visible };

// Replaces the placeholders of text by the values of args into out; returns the number of
// characters written, the rest of out being blanks. Conversions leave their text in the text slot.
// Placeholders that cannot be read, or name a slot outside 1..29, write nothing. own, when given,
// receives which characters of out are the message's own (false for the blanks behind them).
std::size_t fmtmsg(std::string_view text, PrintArgs& args, MsgText& out,
                   ArgControls controls = ArgControls::raw, MsgOwn* own = nullptr);

// fmtmsg with the global printargs; the result without trailing blanks.
std::string fmtmsg(std::string_view text);

// Gives back the slots of a message about to be written: the count drops to just below the
// lowest slot that a placeholder of the text names. Arguments pushed before the message's own,
// for a message still being built around it, stay pushed; so does everything when the text names
// no pushed slot. Called by writemsg.
void popargs(std::string_view text);
