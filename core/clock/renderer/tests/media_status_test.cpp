#include "clock/renderer/media_status.h"

#include <gtest/gtest.h>

#include <map>

#include "clock/media_link.h"
#include "json/write.h"

namespace tandra {
namespace {

class OneClip final : public clock::MediaRegistry {
  public:
    void set_listener(std::function<void(const Uuid&)>) override {}
    std::optional<json::Value> status_of(const Uuid& source) const override {
        if (source != Uuid{{1}}) {
            return std::nullopt;
        }
        return json::Object{{"state", "playing"}, {"position_ms", 1500}};
    }
    std::vector<Uuid> sources() const override { return {Uuid{{1}}}; }
};

TEST(MediaStatus, OneSourceAllSourcesOrNothingWithoutARegistry) {
    clock::ClockShared shared;
    EXPECT_EQ(json::to_compact_text(media_status(shared, Uuid{{1}})), "null");
    EXPECT_EQ(json::to_compact_text(media_status(shared, std::nullopt)), "{}");
    *shared.media.strict() = std::make_shared<OneClip>();
    EXPECT_EQ(json::to_compact_text(media_status(shared, Uuid{{1}})),
              R"({"position_ms":1500,"state":"playing"})");
    EXPECT_EQ(json::to_compact_text(media_status(shared, Uuid{{2}})), "null");  // not media
    EXPECT_EQ(json::to_compact_text(media_status(shared, std::nullopt)),
              R"({"01000000-0000-0000-0000-000000000000":{"position_ms":1500,"state":"playing"}})");
}

}  // namespace
}  // namespace tandra
