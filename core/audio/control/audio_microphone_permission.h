#pragma once
// Whether the studio may use microphones: the front end clears it when the system refuses, and
// every input device or camera sound then reports why it is silent instead of opening.

namespace tandra {

// True until the front end says otherwise; one flag for the whole process.
bool microphone_permission();
void set_microphone_permission(bool allowed);

}  // namespace tandra
