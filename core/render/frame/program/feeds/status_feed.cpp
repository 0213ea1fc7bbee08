#include "render/frame/program/feeds/status_feed.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace tandra::clock {
namespace {

// Shows nothing and says why.
class StatusFeed final : public LiveFeed {
  public:
    explicit StatusFeed(std::string text) : text_(std::move(text)) {}
    std::shared_ptr<const LatestPicture> picture(int64_t) override { return nullptr; }
    std::optional<std::string> problem() override { return text_; }

  private:
    std::string text_;
};

}  // namespace

std::unique_ptr<LiveFeed> status_feed(std::string text) {
    return std::make_unique<StatusFeed>(std::move(text));
}

}  // namespace tandra::clock
