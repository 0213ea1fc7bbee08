#include "web/page_registry.h"

#include <utility>

namespace tandra::web {

void PageRegistry::page_started(const Uuid& source, std::shared_ptr<WebPage> page) {
    std::shared_ptr<WebPage> old;
    std::lock_guard guard(lock_);
    std::shared_ptr<WebPage>& slot = pages_[source];
    old = std::exchange(slot, std::move(page));
}

void PageRegistry::page_stopped(const Uuid& source) {
    std::shared_ptr<WebPage> old;
    std::lock_guard guard(lock_);
    if (auto found = pages_.find(source); found != pages_.end()) {
        old = std::move(found->second);
        pages_.erase(found);
    }
}

std::shared_ptr<WebPage> PageRegistry::browser_page_of_source(const Uuid& source) const {
    std::lock_guard guard(lock_);
    auto found = pages_.find(source);
    return found != pages_.end() ? found->second : nullptr;
}

}  // namespace tandra::web
