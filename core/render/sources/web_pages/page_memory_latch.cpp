#include "render/sources/web_pages/page_memory_latch.h"

#include <utility>

namespace tandra::render {

std::optional<std::string> PageMemoryLatch::reason() const {
    std::lock_guard guard(lock_);
    return reason_;
}

bool PageMemoryLatch::latch(std::string reason) {
    std::lock_guard guard(lock_);
    if (reason_) {
        return false;
    }
    reason_ = std::move(reason);
    return true;
}

PageMemoryLatch& page_memory_latch() {
    static PageMemoryLatch latch;
    return latch;
}

}  // namespace tandra::render
