// plotix: turns one plot file into encapsulated PostScript through the command language.

#include "foundation/messages.h"
#include "interpreter/host.h"

int main(int argc, char** argv) {
    installallochandler("plotix");
    plotmain({argv + 1, static_cast<std::size_t>(argc - 1)});
}
