#pragma once
// The system's audio endpoints listed on demand, without an open core: a connection of its own to
// the sound server, read once and closed again.

#include <string>

namespace tandra {

// The endpoints as `audio_devices_text` writes them, inputs and outputs in the server's order;
// "[]" when the server cannot be reached or the list does not write.
std::string system_audio_devices_text();

}  // namespace tandra
