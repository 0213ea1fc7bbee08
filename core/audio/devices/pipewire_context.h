#pragma once
// How the core makes its PipeWire contexts. A context runs a data-loop thread of its own, which
// pw_context_destroy stops and joins. Stopped by a message, that thread now and then never wakes
// for it, and the destroy waits for ever (seen as a core that hangs while closing); cancelled,
// it leaves its wait at once.

#include <pipewire/pipewire.h>

namespace tandra::audio {

inline pw_context* new_pipewire_context(pw_loop* loop) {
    return pw_context_new(loop, pw_properties_new("loop.cancel", "true", nullptr), 0);
}

}  // namespace tandra::audio
