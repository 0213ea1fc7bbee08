// The viewer-mix dialog's question through the C interface: what a stream over Quillet would
// carry from the collection with the dialog's rung count and bitrate.

#include <gtest/gtest.h>

#include <string>

#include "ffi/tandra_core.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "tests/c_interface_support.h"

namespace tandra {
namespace c_viewer_mix_plan_test {
namespace {

using namespace ffi_testing;

json::Value plan(TandraCore* core, uint8_t cutter_plus, int32_t layers, int32_t kbps) {
    auto value =
        json::parse_json_value(take(core_viewer_mix_plan(core, cutter_plus, layers, kbps)));
    EXPECT_TRUE(value.has_value());
    return value ? *value : json::Value(nullptr);
}

std::string text(const json::Value* value) {
    return value ? json::to_compact_text(*value) : "(missing)";
}

std::string member(const json::Value& value, const char* outer, const char* inner) {
    const json::Value* found = value.find(outer);
    return found ? text(found->find(inner)) : "(missing)";
}

TEST(CViewerMixPlan, TheNewCollectionsCanvasGivesItsLadderAndBitrates) {
    CoreHandle core = open_in_memory();
    const json::Value answer = plan(core.get(), 0, 2, 0);
    ASSERT_TRUE(answer.is_object()) << text(&answer);
    EXPECT_EQ(text(answer.find("qualities")), R"(["1080p60","720p"])");
    EXPECT_EQ(member(answer, "bitrate", "mode"), R"("automatic")");
    EXPECT_EQ(member(answer, "bitrate", "total_kbps"), "12500");
    EXPECT_EQ(text(answer.find("slider_limit")), "8");
    EXPECT_EQ(text(answer.find("transitions_id")), R"("0192f3a0-7a5e-7000-8000-7472616e7369")");
    for (const char* key : {"has_stinger", "mixer", "routes", "rungs", "sliders_used", "stems",
                            "tracks", "transition_visibility"}) {
        EXPECT_NE(answer.find(key), nullptr) << key;
    }
}

TEST(CViewerMixPlan, RungCountsOutsideOneToFourAreBroughtIn) {
    CoreHandle core = open_in_memory();
    EXPECT_EQ(text(plan(core.get(), 0, 0, 0).find("qualities")), R"(["1080p60","720p"])");
    EXPECT_EQ(text(plan(core.get(), 0, -3, 0).find("qualities")), R"(["1080p60","720p"])");
    EXPECT_EQ(text(plan(core.get(), 0, 1, 0).find("qualities")), R"(["1080p60"])");
    EXPECT_EQ(text(plan(core.get(), 0, 9, 0).find("qualities")),
              R"(["1080p60","720p","480p"])");
}

TEST(CViewerMixPlan, ACustomBitrateIsClampedAndNoneMeansAutomatic) {
    CoreHandle core = open_in_memory();
    const json::Value custom = plan(core.get(), 0, 2, 6000);
    EXPECT_EQ(member(custom, "bitrate", "mode"), R"("custom")");
    EXPECT_EQ(member(custom, "bitrate", "kbps"), "6000");
    EXPECT_EQ(member(custom, "bitrate", "auto_kbps"), "8000");
    EXPECT_EQ(member(custom, "bitrate", "total_kbps"), "9400");
    EXPECT_EQ(member(plan(core.get(), 0, 2, 500), "bitrate", "kbps"), "1000");
    EXPECT_EQ(member(plan(core.get(), 0, 2, 100000), "bitrate", "kbps"), "12000");
    EXPECT_EQ(member(plan(core.get(), 0, 2, -5), "bitrate", "mode"), R"("automatic")");
}

TEST(CViewerMixPlan, ANullCoreIsAnError) {
    EXPECT_EQ(take(core_viewer_mix_plan(nullptr, 0, 2, 0)), R"({"error":"null core"})");
}

}  // namespace
}  // namespace c_viewer_mix_plan_test
}  // namespace tandra
