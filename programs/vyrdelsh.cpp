// vyrdelsh: the command language on its own. It starts the executor as plotix does but
// queues nothing, so every statement comes from standard input; "quit" ends it. An argument
// names another help directory.

#include "foundation/messages.h"
#include "interpreter/host.h"

int main(int argc, char** argv) {
    installallochandler("vyrdelsh");
    HostSetup setup = plotixsetup;
    if (argc == 2) setup.helpdir = argv[1];
    HostCall call;
    executor(setup, call);
    if (argc > 2) fatalmsg("Usage: vyrdelsh [<help directory>]");
    hostloop(setup, call);
}
