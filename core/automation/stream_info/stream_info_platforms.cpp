#include "automation/stream_info/stream_info_platforms.h"

#include <mutex>

namespace tandra {
namespace {

struct PlatformSlot {
    std::mutex lock;  // "platforms": held only to copy or replace the reference
    std::shared_ptr<const StreamInfoPlatforms> platforms =
        std::make_shared<const StreamInfoPlatforms>();
};

PlatformSlot& platform_slot() {
    static PlatformSlot slot;
    return slot;
}

}  // namespace

void set_stream_info_platforms(StreamInfoPlatforms platforms) {
    auto shared = std::make_shared<const StreamInfoPlatforms>(std::move(platforms));
    PlatformSlot& slot = platform_slot();
    std::lock_guard guard(slot.lock);
    slot.platforms = std::move(shared);
}

void update_stream_info_platforms(const std::function<void(StreamInfoPlatforms&)>& fill) {
    PlatformSlot& slot = platform_slot();
    std::lock_guard guard(slot.lock);
    auto updated = std::make_shared<StreamInfoPlatforms>(*slot.platforms);
    fill(*updated);
    slot.platforms = std::move(updated);
}

std::shared_ptr<const StreamInfoPlatforms> stream_info_platforms() {
    PlatformSlot& slot = platform_slot();
    std::lock_guard guard(slot.lock);
    return slot.platforms;
}

}  // namespace tandra
