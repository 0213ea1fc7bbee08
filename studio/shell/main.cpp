#include "diagnostics/session_log.h"
#include "diagnostics/shutdown.h"
#include "shell/startup.h"

// The process ends here, by termination: no static object is destroyed and nothing registered to
// run at exit runs; everything that must be saved or stopped was done inside runStudio.
int main(int argc, char** argv) {
    const int code = tandra::runStudio(argc, argv);
    // After every window, the core and the event loop are gone: the log's last line (once, even
    // when start-up ended it already).
    tandra::sessionlog::end();
    tandra::shutdown::endProcess(code);
}
