#include <gtest/gtest.h>

#include <map>

#include "json/write.h"
#include "live/split_outputs.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra::live {
namespace {

class Listener : public SplitOutputListener {
  public:
    std::map<Uuid, std::vector<SplitOutput>> told;
    void set_filter_outputs(const Uuid& filter, const std::vector<SplitOutput>& outputs) override {
        told[filter] = outputs;
    }
};

const std::vector<DeclaredFilterOutput> declared{
    {.key = "music", .label = "Music", .when = "split_music", .live_only = false},
    {.key = "", .label = "Nameless", .when = "", .live_only = false},
    {.key = "crowd", .label = "", .when = "", .live_only = true},
};

Uuid filter_id(uint8_t last) {
    Uuid id;
    id.bytes[15] = last;
    return id;
}

TEST(SplitOutputs, EachDeclaredOutputIsAnEntryAndLiveOnlyOnesOnlyWhileLive) {
    ModelState state;
    const Uuid mic = testing::add_source(state, "Desk mic", "tandra.audio_input");
    const SplitPort port{.plugin = "demixer", .kind = "stems", .settings = "{}", .source = mic,
                         .filter = filter_id(7)};
    const std::string filter = uuid_text(port.filter);
    EXPECT_EQ(split_outputs(state, port, declared, false),
              (std::vector<SplitOutput>{{filter, "music", "split_music", "Music", "Desk mic"}}));
    EXPECT_EQ(json::to_compact_text(split_outputs_json(split_outputs(state, port, declared, true))),
              R"([{"filter":")" + filter +
                  R"(","name":"Music","output":"music","parent_name":"Desk mic","when":"split_music"},)"
                  R"({"filter":")" +
                  filter + R"(","name":"crowd","output":"crowd","parent_name":"Desk mic","when":""}])");
}

TEST(SplitOutputs, PublishingTellsTheListenerEveryFiltersOutputs) {
    ModelState state;
    const Uuid mic = testing::add_source(state, "Desk mic", "tandra.audio_input");
    const SplitPort known{.plugin = "demixer", .kind = "stems", .settings = "{}", .source = mic,
                          .filter = filter_id(1)};
    // A filter whose source is gone, and one the catalogue declares nothing for.
    const SplitPort orphan{.plugin = "demixer", .kind = "stems", .settings = "{}",
                           .source = filter_id(99), .filter = filter_id(2)};
    const SplitPort plain{.plugin = "eq", .kind = "bands", .settings = "{}", .source = mic,
                          .filter = filter_id(3)};
    SplitOutputContext context;
    context.declared = [](const SplitPort& port) {
        return port.kind == "stems" ? declared : std::vector<DeclaredFilterOutput>{};
    };
    context.live = true;
    Listener listener;
    publish_split_outputs(context, state, listener, {known, orphan, plain});
    EXPECT_EQ(listener.told[known.filter], split_outputs(state, known, declared, true));
    ASSERT_FALSE(listener.told[orphan.filter].empty());
    EXPECT_EQ(listener.told[orphan.filter].front().parent_name, "");
    ASSERT_TRUE(listener.told.contains(plain.filter));
    EXPECT_TRUE(listener.told[plain.filter].empty());
}

}  // namespace
}  // namespace tandra::live
