#include <gtest/gtest.h>

#include <string>

#include "json/record_io.h"
#include "json/value.h"
#include "model/records/sources/audio_group.h"
#include "model/records/layers/border.h"
#include "model/records/scenes/canvas.h"
#include "model/records/values/persisted_enums.h"

namespace tandra {
namespace {

template <typename E>
void expect_names(const char* first, const char* second) {
    EXPECT_EQ(*json::to_compact(E{0}), "\"" + std::string(first) + "\"");
    EXPECT_EQ(*json::to_compact(E{1}), "\"" + std::string(second) + "\"");
    EXPECT_EQ(*json::to_document(E{1}), json::Value(second));
}

TEST(TwoValuedNames, EachStoredValueWritesItsName) {
    expect_names<HealthMetric>("dropped_frames", "bitrate_below");
    expect_names<DetectStart>("any", "all");
    expect_names<DetectStop>("none", "not_all");
    expect_names<LevelDirection>("above", "below");
    expect_names<OnTimeout>("fail", "continue");
    expect_names<VariableScope>("local", "session");
    expect_names<NeonOp>("ignite", "power_down");
    expect_names<CanvasPresence>("active", "hidden");
    expect_names<AudioGroupKind>("folder", "send");
    expect_names<BorderStyle>("flat", "tube");
    expect_names<GlideSettle>("none", "soft");
    expect_names<OnAirChange>("now", "next_scene");
}

}  // namespace
}  // namespace tandra
