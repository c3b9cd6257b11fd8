#pragma once
// The host side of the executor: the start-up of plotix, which queues the statements that turn
// one plot file into PostScript, and the host loop that plotix and the test host share.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "interpreter/executor.h"

constexpr std::size_t plotnamelen = 200;  // longest plot file name on the command line

// Why a plot file name given on the command line cannot be plotted.
enum class PlotName {
    ok,
    toolong,     // more than 200 characters, or statements too long for it
    control,     // a control character, which the statement road would turn into a blank
    selfoutput,  // its PostScript file would be the plot file itself (by name, or the same file
                 // through a link)
};

// The statements that plot the named file (".grf" added when its last "/" has no "." after it):
// open the PostScript file of the same base name, read the plot file, close the output, quit.
// The names are written so that the statement road hands them to the plot command unchanged.
// file receives the plot file name; statements stay empty unless ok.
PlotName plotstatements(std::string_view name, std::string& file,
                        std::vector<std::string>& statements);

// Calls the executor again and again with the host's call record and answers every word it
// hands back: a word of the host's
// own command list (only the placeholder "dummy" and its leading parts) is fatal, any other word
// is left to the executor (a macro or an illegal command). Ends the program when the executor
// hands back "quit".
[[noreturn]] void hostloop(const HostSetup& setup, HostCall& call);

// The main routine of plotix: args are the command-line arguments after the program's name. A
// plot file that cannot be opened is reported without the PostScript file being opened, and a
// PostScript file that may not be replaced (psreplaceable) or cannot be written before the plot
// file is read. After the statements, "Plot file name written." names the PostScript file when
// it exists. The program ends with status 1 when any error was reported on the way (the plot
// file missing, a line it cannot read), 0 otherwise.
[[noreturn]] void plotmain(std::span<const char* const> args);
