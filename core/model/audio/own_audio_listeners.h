#pragma once
// The process-wide set of audio listeners that are being fed a capture device's own audio stream.
// The capture code adds a listener the first time it hands it such a block and removes it when the
// listener is detached; anyone may ask. Safe from any thread.

#include "base/uuid.h"

namespace tandra {

// Adds (`present`) or removes `listener`; it is held at most once.
void set_own_audio_listener(const Uuid& listener, bool present);

bool is_own_audio_listener(const Uuid& listener);

}  // namespace tandra
