#include "audio/control/audio_microphone_permission.h"

#include <atomic>

namespace tandra {
namespace {

std::atomic<bool> allowed{true};

}  // namespace

bool microphone_permission() {
    return allowed.load(std::memory_order_relaxed);
}

void set_microphone_permission(bool value) {
    allowed.store(value, std::memory_order_relaxed);
}

}  // namespace tandra
