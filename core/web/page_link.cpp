#include "web/page_link.h"

#include <mutex>
#include <utility>

namespace tandra::web {
namespace {

// The browser helper is not part of this build: no page ever opens.
class EngineWithoutHelper final : public PageEngine {
  public:
    Result<std::unique_ptr<PageHandle>> open_page(const PageRequest&,
                                                  const std::optional<PageSlotHandles>&,
                                                  std::string_view,
                                                  const std::optional<std::string>&) override {
        return fail(std::string(helper_missing_text));
    }
};

struct InstalledEngine {
    std::mutex lock;  // "page engine"
    std::shared_ptr<PageEngine> engine;
};

InstalledEngine& installed_engine() {
    static InstalledEngine installed;
    return installed;
}

}  // namespace

std::shared_ptr<PageEngine> engine_without_helper() {
    static const std::shared_ptr<PageEngine> engine = std::make_shared<EngineWithoutHelper>();
    return engine;
}

void install_page_engine(std::shared_ptr<PageEngine> engine) {
    InstalledEngine& installed = installed_engine();
    std::lock_guard guard(installed.lock);
    installed.engine = std::move(engine);
}

std::shared_ptr<PageEngine> installed_page_engine() {
    InstalledEngine& installed = installed_engine();
    std::lock_guard guard(installed.lock);
    return installed.engine ? installed.engine : engine_without_helper();
}

}  // namespace tandra::web
