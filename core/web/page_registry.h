#pragma once
// The running pages of one renderer's browser sources, by source id.

#include <map>
#include <memory>
#include <mutex>

#include "base/uuid.h"
#include "web/web_page.h"

namespace tandra::web {

class PageRegistry {
  public:
    // The source's page runs from now on; a page it had before is let go.
    void page_started(const Uuid& source, std::shared_ptr<WebPage> page);
    // The source's page no longer runs (its source was removed or hidden, or it crashed).
    void page_stopped(const Uuid& source);

    // A counted reference to the source's running page, or none.
    std::shared_ptr<WebPage> browser_page_of_source(const Uuid& source) const;

  private:
    mutable std::mutex lock_;  // "browser sources"
    std::map<Uuid, std::shared_ptr<WebPage>> pages_;
};

}  // namespace tandra::web
