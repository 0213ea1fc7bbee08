#pragma once
// Whether plans are made as for an account with Cutter+ (the service's editor, which records
// single sources as stems): the signed-in account's flag, read from the core by the mixer and the
// set-up dialog, or the flag start-up forces for a whole run. Both start false.

namespace tandra {

// The account's flag or the forced one.
bool cutterPlus();
// The account's flag, as its status was last read.
void setCutterPlus(bool on);
// Plans are made with Cutter+ for the rest of the run.
void forceCutterPlus();

}  // namespace tandra
