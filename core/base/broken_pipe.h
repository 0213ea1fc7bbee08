#pragma once
// SIGPIPE is ignored for the whole process: a write to a pipe whose reader is gone (a helper
// program that died) then fails with EPIPE, which the writer reports, instead of ending the
// studio. Called when the core opens and before any helper program starts; calling it again does
// nothing.

namespace tandra {

void ignore_broken_pipe_signal();

}  // namespace tandra
