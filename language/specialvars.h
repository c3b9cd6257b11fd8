#pragma once
// The special variables echo, timing, digits, prompt, protocol and info: their values applied to
// the settings of the executor, the protocol file and the information levels.

#include <string>
#include <string_view>

constexpr std::size_t promptlen = 100;  // longest prompt

// The names of the special variables, in the order in which applysettings applies them.
constexpr std::string_view specialnames[] = {"echo",   "timing",   "digits",
                                             "prompt", "protocol", "info"};

// The settings the special variables give, read by the executor and the value texts.
struct Settings {
    int echo = 0;  // 0 default, 1 off, 2 on, 3 full, 4 large; negative when locked
    double timing =
        double(1.0e20f);  // CPU seconds above which a command's timing is shown; this means off
    int digits = 6;       // significant digits of reals written as text, 1 to 15
    std::string prompt;   // printed before a line is read from standard input (100 characters)
};
extern const Settings& settings;  // read only: applysetting writes settingsrecord (records.h)

// Puts the settings back to their defaults (the executor's first call).
void startsettings();

// Makes the text (cut to promptlen characters) the prompt; the ask statement shows its question
// this way until the variable prompt is applied again.
void setprompt(std::string_view text);

// Applies the special variable of the name (echo, timing, digits, prompt, protocol, info) from its
// newest definition, or its default when there is none or it holds "NULL"; any other name does
// nothing. A value that cannot be applied is reported as an error and the setting stays as it
// was (a refused protocol file leaves the previous one open). echo and info may rewrite the value.
void applysetting(std::string_view name);

// Applies all six special variables in their order.
void applysettings();

// The protocol file that was open when safe mode began: a later statement may give it back (a
// macro level that had its own protocol ends) without it counting as a new name.
struct ProtocolState {
    std::string beforesafe;  // its name, empty when none was open
};
