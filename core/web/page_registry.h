#pragma once
// The running pages of one renderer's browser sources, by source id. The registry holds no claim
// on a page: it finds a page only while the page's owner keeps it, so a page never outlives its
// source here. Any thread may look a page up while the render thread starts and stops pages.

#include <map>
#include <memory>
#include <mutex>

#include "base/uuid.h"
#include "web/web_page.h"

namespace tandra::web {

class PageRegistry {
  public:
    // The source's page runs from now on; a page it had before is forgotten.
    void page_started(const Uuid& source, const std::shared_ptr<WebPage>& page);
    // That page of the source no longer runs (its source was removed or hidden, or it crashed); a
    // page started for the source since stays.
    void page_stopped(const Uuid& source, const WebPage* page);

    // A counted reference to the source's running page, or none.
    std::shared_ptr<WebPage> browser_page_of_source(const Uuid& source) const;

  private:
    mutable std::mutex lock_;  // "browser sources"
    std::map<Uuid, std::weak_ptr<WebPage>> pages_;
};

// A page's entry in a registry for as long as this lives: made when the page starts, let go with
// the page.
class PageRegistration {
  public:
    PageRegistration(std::shared_ptr<PageRegistry> registry, const Uuid& source,
                     const std::shared_ptr<WebPage>& page);
    ~PageRegistration();
    PageRegistration(PageRegistration&& other) noexcept;
    PageRegistration& operator=(PageRegistration&& other) noexcept;
    PageRegistration(const PageRegistration&) = delete;
    PageRegistration& operator=(const PageRegistration&) = delete;

  private:
    void release();

    std::shared_ptr<PageRegistry> registry_;
    Uuid source_;
    const WebPage* page_ = nullptr;
};

}  // namespace tandra::web
