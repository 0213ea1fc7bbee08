// The keep-ready estimate over the collection of the frame feed, with the picture sizes the
// clock recorded in place of the sizes the settings give.

#include "clock/renderer/keep_ready_answer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "json/write.h"
#include "model/records/values/property_value.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

using namespace tandra::testing;

class CollectionFeed final : public clock::ClockFeed {
  public:
    explicit CollectionFeed(std::shared_ptr<const ModelState> state) : state_(std::move(state)) {}
    uint64_t generation() const override { return 1; }
    clock::TickSnapshot snapshot_at(int64_t) override {
        clock::TickSnapshot snapshot;
        snapshot.model = state_;
        return snapshot;
    }

  private:
    std::shared_ptr<const ModelState> state_;
};

std::string answer_text(clock::ClockShared& shared) {
    const std::optional<json::Value> answer = keep_ready_answer(shared, 0);
    return answer ? json::to_compact_text(*answer) : "none";
}

TEST(KeepReadyAnswer, TheCollectionsSourcesWithTheRecordedSizes) {
    ModelState state = new_collection(64, 36, 30, "Main");
    const Uuid scene = state.program.begin()->second;
    const Uuid camera = add_source(state, "Camera", "tandra.camera");
    set_source_property(state, camera, "capture_resolution", Value(PropertyText{"1280x720"}));
    const Uuid clip = add_source(state, "Clip", "tandra.media");
    add_layer(state, scene, item_contents::Source{camera});
    add_layer(state, scene, item_contents::Source{clip});
    add_source(state, "Unused camera", "tandra.camera");  // in no scene: not counted

    clock::ClockShared shared;
    EXPECT_EQ(answer_text(shared), "none") << "no frame feed attached";
    *shared.feed.strict() = std::make_shared<CollectionFeed>(nullptr);
    EXPECT_EQ(answer_text(shared), "none") << "a feed without a collection";

    *shared.feed.strict() =
        std::make_shared<CollectionFeed>(std::make_shared<const ModelState>(state));
    // The camera at its capture setting (10 bytes a pixel); the clip at 1920 x 1080 (16 bytes a
    // pixel and 32 MiB), all of it extra while it is not loaded.
    EXPECT_EQ(answer_text(shared),
              R"({"bytes":75948032,"extra_bytes":66732032,"measured":0,"sources":2})");

    shared.info.strict()->sizes[camera] = {640, 360};
    shared.info.strict()->sizes[clip] = {320, 180};
    EXPECT_EQ(answer_text(shared), R"({"bytes":36780032,"extra_bytes":0,"measured":2,"sources":2})")
        << "recorded sizes replace the settings, and drawn sources are loaded";
}

}  // namespace
}  // namespace tandra
