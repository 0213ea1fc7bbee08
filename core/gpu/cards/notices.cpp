#include "gpu/cards/notices.h"

#include <mutex>
#include <set>
#include <utility>

namespace tandra::gpu {

namespace {

std::mutex notice_lock;
std::set<std::string> used_keys;
std::vector<std::string> queued;

}  // namespace

void notice_once(std::string key, std::string message) {
    std::lock_guard lock(notice_lock);
    if (used_keys.insert(std::move(key)).second) {
        queued.push_back(std::move(message));
    }
}

std::vector<std::string> take_notices() {
    std::lock_guard lock(notice_lock);
    return std::exchange(queued, {});
}

}  // namespace tandra::gpu
