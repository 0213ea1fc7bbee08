#include "diagnostics/session_log.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
    const int code = tandra::runStudio(argc, argv);
    // After every window, the core and the event loop are gone: the log's last line.
    tandra::sessionlog::end();
    return code;
}
