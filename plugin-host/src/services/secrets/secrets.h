#pragma once
// Secrets a plug-in asks for from inside a control-thread call: the request goes to the studio
// and the control thread waits up to 3 s for the answer, which the reader thread hands over
// without passing through the control thread.

#include <chrono>
#include <cstdint>
#include <string>

#include "tandra_plugin.h"

namespace tandra::plugin_host {

inline constexpr std::chrono::seconds secret_wait{3};

int32_t secret_read(const void* host, const void* reserved, const TandraStr* key,
                    uint8_t* buffer, size_t capacity, size_t* out_length);
// The reader thread's hand-over of a SecretReply; an unknown or late id changes nothing.
void deliver_secret(uint64_t request, bool found, std::string value);

}  // namespace tandra::plugin_host
