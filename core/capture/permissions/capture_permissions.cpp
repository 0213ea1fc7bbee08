#include "capture/permissions/capture_permissions.h"

#include <atomic>

namespace tandra {
namespace {

std::atomic<bool> camera_allowed{true};
std::atomic<bool> screen_allowed{true};

}  // namespace

bool camera_permission() {
    return camera_allowed.load(std::memory_order_relaxed);
}

void set_camera_permission(bool allowed) {
    camera_allowed.store(allowed, std::memory_order_relaxed);
}

bool screen_permission() {
    return screen_allowed.load(std::memory_order_relaxed);
}

void set_screen_permission(bool allowed) {
    screen_allowed.store(allowed, std::memory_order_relaxed);
}

}  // namespace tandra
