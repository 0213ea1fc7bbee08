#include "web/page_registry.h"

#include <utility>

namespace tandra::web {

void PageRegistry::page_started(const Uuid& source, const std::shared_ptr<WebPage>& page) {
    std::lock_guard guard(lock_);
    pages_.insert_or_assign(source, std::weak_ptr<WebPage>(page));
}

void PageRegistry::page_stopped(const Uuid& source, const WebPage* page) {
    std::lock_guard guard(lock_);
    auto found = pages_.find(source);
    if (found == pages_.end()) {
        return;
    }
    const std::shared_ptr<WebPage> held = found->second.lock();
    // An entry whose page is gone is stale whoever stops it.
    if (held == nullptr || held.get() == page) {
        pages_.erase(found);
    }
}

std::shared_ptr<WebPage> PageRegistry::browser_page_of_source(const Uuid& source) const {
    std::lock_guard guard(lock_);
    auto found = pages_.find(source);
    return found != pages_.end() ? found->second.lock() : nullptr;
}

PageRegistration::PageRegistration(std::shared_ptr<PageRegistry> registry, const Uuid& source,
                                   const std::shared_ptr<WebPage>& page)
    : registry_(std::move(registry)), source_(source), page_(page.get()) {
    if (registry_ && page) {
        registry_->page_started(source_, page);
    }
}

PageRegistration::~PageRegistration() {
    release();
}

PageRegistration::PageRegistration(PageRegistration&& other) noexcept
    : registry_(std::move(other.registry_)), source_(other.source_), page_(other.page_) {
    other.registry_.reset();
}

PageRegistration& PageRegistration::operator=(PageRegistration&& other) noexcept {
    if (this != &other) {
        release();
        registry_ = std::move(other.registry_);
        source_ = other.source_;
        page_ = other.page_;
        other.registry_.reset();
    }
    return *this;
}

void PageRegistration::release() {
    if (registry_) {
        registry_->page_stopped(source_, page_);
        registry_.reset();
    }
}

}  // namespace tandra::web
