#pragma once
// The studio's start-up, from the process arguments to the end of the event loop.

namespace tandra {

// The process's exit code.
int runStudio(int argc, char** argv);

}  // namespace tandra
