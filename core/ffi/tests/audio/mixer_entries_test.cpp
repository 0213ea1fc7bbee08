// The mixer's questions through the C interface: the routing plan towards viewers and the VOD,
// the commands that flip a channel in or out of the VOD, and the system's audio endpoints.

#include <gtest/gtest.h>

#include <string>

#include "ffi/tandra_core.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "testing/pipewire/pipewire_suite.h"
#include "tests/c_interface_support.h"
#include "tests/small_collection.h"

namespace tandra {
namespace mixer_entries_test {

using namespace ffi_testing;

const std::string alpha = "0192f3a0-7a5e-7000-8000-0000000000c1";
const std::string beta = "0192f3a0-7a5e-7000-8000-0000000000c2";
const std::string quiet = "0192f3a0-7a5e-7000-8000-0000000000c3";

std::string set_visibility(const std::string& source, const std::string& key) {
    return R"({"cmd":"set_audio","source":")" + source +
           R"(","field":{"field":"visibility","value":")" + key + R"("}})";
}

// Three microphones on air in the first scene: "Alpha" public, "Beta" without a slider of its
// own but in the VOD, "Quiet" not sent at all.
struct MixerEntries : ::testing::Test {
    CoreHandle core = open_in_memory();

    void SetUp() override {
        const std::string scene = first_id(core, "scenes");
        const std::string canvas = first_id(core, "canvases");
        commit(core,
               create_source(alpha, "tandra.audio_input", "Alpha") + "," +
                   create_source(beta, "tandra.audio_input", "Beta") + "," +
                   create_source(quiet, "tandra.audio_input", "Quiet") + "," +
                   R"({"cmd":"add_audio","source":")" + alpha + R"("},)" +
                   R"({"cmd":"add_audio","source":")" + beta + R"("},)" +
                   R"({"cmd":"add_audio","source":")" + quiet + R"("},)" +
                   add_item(scene, canvas,
                            source_item("0192f3a0-7a5e-7000-8000-0000000000d1", alpha)) +
                   "," +
                   add_item(scene, canvas,
                            source_item("0192f3a0-7a5e-7000-8000-0000000000d2", beta)) +
                   "," +
                   add_item(scene, canvas,
                            source_item("0192f3a0-7a5e-7000-8000-0000000000d3", quiet)) +
                   "," + set_visibility(beta, "hidden_keep_vod") + "," +
                   set_visibility(quiet, "not_sent"));
    }

    json::Value plan(int32_t stems) {
        auto value = json::parse_json_value(take(core_audio_routing_plan(core.get(), stems)));
        EXPECT_TRUE(value.has_value());
        return value ? *value : json::Value(nullptr);
    }
};

const json::Value* route_of(const json::Value& plan, const std::string& source) {
    for (const json::Value& entry : *plan.find("routes")->if_array()) {
        if (*entry.find("source") == json::Value(source)) {
            return &entry;
        }
    }
    return nullptr;
}

TEST_F(MixerEntries, TheRoutingPlanHasOneRoutePerChannelWithTheSlidersUsed) {
    const json::Value answer = plan(0);
    ASSERT_TRUE(answer.is_object());
    ASSERT_EQ(answer.find("routes")->if_array()->size(), 3u);
    const json::Value* a = route_of(answer, alpha);
    const json::Value* b = route_of(answer, beta);
    const json::Value* q = route_of(answer, quiet);
    ASSERT_TRUE(a && b && q);
    EXPECT_EQ(*a->find("route")->find("route"), json::Value("own_slider"));
    EXPECT_EQ(*a->find("in_vod"), json::Value(true));
    EXPECT_EQ(*b->find("route")->find("route"), json::Value("no_slider"));
    EXPECT_EQ(*b->find("in_vod"), json::Value(true));
    EXPECT_EQ(*q->find("route")->find("route"), json::Value("not_sent"));
    EXPECT_EQ(*q->find("in_vod"), json::Value(false));
    EXPECT_EQ(json::to_compact_text(*answer.find("sliders_used")), "1");
}

TEST_F(MixerEntries, TheVodTrackListsTheChannelsInItAndNamesThoseLeftOut) {
    const json::Value answer = plan(0);
    const json::Value* vod = answer.find("twitch_vod");
    ASSERT_NE(vod, nullptr);
    std::string in = alpha < beta ? alpha : beta;
    std::string second = alpha < beta ? beta : alpha;
    EXPECT_EQ(*vod->find("sources"), json::Value(json::Array{json::Value(in), json::Value(second)}));
    EXPECT_EQ(*vod->find("excluded"), json::Value(json::Array{json::Value("Quiet")}));
    EXPECT_EQ(*vod->find("identical"), json::Value(false));
    EXPECT_EQ(*vod->find("empty"), json::Value(false));
}

TEST_F(MixerEntries, ANullCoreGetsAnErrorAnswer) {
    EXPECT_EQ(take(core_audio_routing_plan(nullptr, 1)), R"({"error":"null core"})");
    EXPECT_EQ(take(core_vod_toggle_commands(nullptr, alpha.c_str())),
              R"({"error":"bad arguments"})");
    EXPECT_EQ(take(core_vod_toggle_commands(core.get(), "not an id")),
              R"({"error":"bad arguments"})");
    EXPECT_EQ(take(core_vod_toggle_commands(core.get(), nullptr)), R"({"error":"bad arguments"})");
}

TEST_F(MixerEntries, TheVodToggleKeepsTheSliderChoiceAndLeavesNotSentAlone) {
    EXPECT_EQ(take(core_vod_toggle_commands(core.get(), alpha.c_str())),
              "[" + set_visibility(alpha, "public_drop_vod") + "]");
    EXPECT_EQ(take(core_vod_toggle_commands(core.get(), beta.c_str())),
              "[" + set_visibility(beta, "hidden_drop_vod") + "]");
    EXPECT_EQ(take(core_vod_toggle_commands(core.get(), quiet.c_str())), "[]");
    // Applying the answer moves the channel out of the VOD track.
    commit(core, set_visibility(alpha, "public_drop_vod"));
    const json::Value answer = plan(0);
    EXPECT_EQ(*route_of(answer, alpha)->find("in_vod"), json::Value(false));
}

TEST_F(MixerEntries, TheSetUpRowsCarryEachChannelsCurrentChoice) {
    auto rows = json::parse_json_value(take(core_audio_setup_entries(core.get())));
    ASSERT_TRUE(rows && rows->is_object());
    const json::Value* entries = rows->find("entries");
    ASSERT_NE(entries, nullptr);
    ASSERT_EQ(entries->if_array()->size(), 3u);
    const std::string beta_row = take(core_audio_setup_entry(core.get(), beta.c_str()));
    EXPECT_EQ(beta_row.rfind(R"({"source":")" + beta + R"(","name":"Beta","type_id":"tandra.audio_input","kind":"source","current":{"viewers":"no_slider","in_vod":true,"stem":true})",
                             0),
              0u)
        << beta_row;
    EXPECT_EQ(take(core_audio_setup_entry(core.get(), "0192f3a0-7a5e-7000-8000-0000000000ff")),
              "null");
    EXPECT_EQ(take(core_audio_setup_entry(nullptr, beta.c_str())), R"({"error":"bad arguments"})");
    EXPECT_EQ(take(core_audio_setup_entries(nullptr)), R"({"error":"null core"})");
}

TEST_F(MixerEntries, PicksBecomeCommandsAndAPreviewOfThePlan) {
    const std::string same = "[{\"source\":\"" + alpha +
                             R"(","viewers":"slider","in_vod":true,"stem":true}])";
    EXPECT_EQ(take(core_audio_setup_commands(core.get(), same.c_str())), "[]");
    const std::string hide = "[{\"source\":\"" + alpha +
                             R"(","viewers":"no_slider","in_vod":false,"stem":true}])";
    EXPECT_EQ(take(core_audio_setup_commands(core.get(), hide.c_str())),
              "[" + set_visibility(alpha, "hidden_drop_vod") + "]");
    const std::string preview = take(core_audio_setup_preview(core.get(), hide.c_str(), 0));
    EXPECT_NE(preview.find(R"({"source":")" + alpha +
                           R"(","route":{"route":"no_slider"},"in_vod":false,"stem":false})"),
              std::string::npos)
        << preview;
    EXPECT_NE(preview.find(R"("sliders_used":0)"), std::string::npos) << preview;
    EXPECT_EQ(take(core_audio_setup_commands(core.get(), nullptr)), R"({"error":"bad arguments"})");
    EXPECT_EQ(take(core_audio_setup_commands(core.get(), "{}")).rfind(R"({"error":"bad picks: )", 0),
              0u);
    EXPECT_EQ(take(core_audio_setup_preview(nullptr, "[]", 0)), R"({"error":"null core"})");
    EXPECT_EQ(take(core_viewer_mix_available()), R"({"available":true,"reason":null})");
}

// The system's audio endpoints are listed from a private sound server without an open core.
class AudioDevicesEntry : public tandra::testing::PipewireSuite {};

TEST_F(AudioDevicesEntry, TheTestSpeakersAreListedAsAnOutput) {
    const std::string answer = take(core_audio_devices());
    auto devices = json::parse_json_value(answer);
    ASSERT_TRUE(devices && devices->is_array()) << answer;
    bool found = false;
    for (const json::Value& device : *devices->if_array()) {
        const json::Value* id = device.find("id");
        if (id != nullptr && *id == json::Value("pipewire:test_speakers")) {
            found = true;
            EXPECT_EQ(*device.find("output"), json::Value(true)) << answer;
            ASSERT_NE(device.find("name"), nullptr);
            EXPECT_TRUE(device.find("name")->is_string());
        }
    }
    EXPECT_TRUE(found) << answer;
}

}  // namespace mixer_entries_test
}  // namespace tandra
