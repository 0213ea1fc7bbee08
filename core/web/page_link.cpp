#include "web/page_link.h"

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

}  // namespace

std::shared_ptr<PageEngine> engine_without_helper() {
    static const std::shared_ptr<PageEngine> engine = std::make_shared<EngineWithoutHelper>();
    return engine;
}

}  // namespace tandra::web
