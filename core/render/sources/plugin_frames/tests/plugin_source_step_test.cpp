#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/uuid.h"
#include "fake_plugin_host.h"
#include "render/sources/plugin_frames/plugin_source_step.h"

namespace tandra::render::plugin_frames {
namespace {

using testing::FakeManager;
using testing::FakePicture;

const Uuid source_id = *parse_uuid_opt("0190a6a0-0000-7000-8000-00000000002a");

struct StepFixture {
    std::shared_ptr<FakeManager> manager = std::make_shared<FakeManager>();
    std::shared_ptr<PluginManager> shared;  // the process-wide one: none unless a test sets it
    PluginManagerSlot slot;
    TransportOffer offer = make_transport_offer();
    std::unique_ptr<PluginSourceState> state;
    FakePicture picture;
    std::string type_id = "plugin.com.example.clock/face/round";
    std::string values = R"({"hands":{"t":"int","v":2}})";
    std::vector<PluginNodeFeed> nodes;
    bool shown = true;

    StepFixture() { slot.attached = manager; }

    void step() {
        const PluginStepInput input{type_id, source_id, values, nodes, shown, 30,
                                    1'000,   offer,     4096,   false, {}};
        plugin_source_step(input, slot, shared, state, picture);
    }
};

TEST(PluginSourceStep, TheTypeIdSplitsAtItsFirstSlashAndNeedsBothParts) {
    const auto parts = plugin_type_parts("plugin.com.example.clock/face/round");
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ(parts->plugin_id, "com.example.clock");
    EXPECT_EQ(parts->kind, "face/round");
    for (const char* bad :
         {"plugin./face", "plugin.clock/", "plugin.clock", "tandra.media", "Plugin.clock/face"}) {
        EXPECT_FALSE(plugin_type_parts(bad).has_value()) << bad;
    }
    StepFixture f;
    f.type_id = "plugin.clock/";
    f.step();
    EXPECT_TRUE(f.manager->ensured.empty());
    EXPECT_FALSE(f.state);
    EXPECT_EQ(f.picture.draws, 0);
}

// Without any plug-in manager in the process the source shows the placeholder with the text,
// drawn once while nothing changes.
TEST(PluginSourceStep, WithoutAPluginHostTheSourceSaysSoOnItsPlaceholder) {
    StepFixture f;
    f.slot.attached = nullptr;
    f.shared = process_plugin_manager();
    ASSERT_EQ(f.shared, nullptr);
    f.step();
    f.step();
    EXPECT_EQ(f.picture.status, "Plugins can't run in this Studio (no plugin host)");
    EXPECT_EQ(f.picture.shown_size, (FrameSize{640, 360}));
    EXPECT_EQ(f.picture.draws, 1);

    // A manager that arrives later serves the source from then on, told the offer once.
    auto later = std::make_shared<FakeManager>();
    f.shared = later;
    f.step();
    f.step();
    EXPECT_EQ(later->ensured.size(), 2u);
    EXPECT_EQ(later->told.size(), 1u);
}

TEST(PluginSourceStep, TheInstanceIsKeptUnderTheSourceIdAndGetsItsNewSettings) {
    StepFixture f;
    f.step();
    ASSERT_TRUE(f.state);
    const PluginSourceState* made = f.state.get();
    f.step();
    f.values = R"({"hands":{"t":"int","v":3}})";
    f.step();
    EXPECT_EQ(f.state.get(), made);
    const std::string key = uuid_text(source_id);
    using Ensured = FakeManager::Ensured;
    EXPECT_EQ(f.manager->ensured,
              (std::vector<Ensured>{
                  {"com.example.clock", "face/round", key, R"({"hands":{"t":"int","v":2}})"},
                  {"com.example.clock", "face/round", key, R"({"hands":{"t":"int","v":2}})"},
                  {"com.example.clock", "face/round", key, R"({"hands":{"t":"int","v":3}})"}}));
    EXPECT_EQ(f.state->instance, 7u);
    EXPECT_EQ(f.state->link.instance, 7u);
    EXPECT_EQ(f.manager->status_asked, (std::vector<uint64_t>{7, 7, 7}));
}

TEST(PluginSourceStep, TheShownFlagFollowsTheFrameAndIsToldAgainToANewInstance) {
    StepFixture f;
    for (bool shown : {true, true, false, false, true}) {
        f.shown = shown;
        f.step();
    }
    using Told = std::pair<uint64_t, bool>;
    EXPECT_EQ(f.manager->shown_told, (std::vector<Told>{{7, true}, {7, false}, {7, true}}));
    // The manager made the instance again (another plug-in version, say): a new handle.
    f.manager->next_handle = 8;
    f.step();
    EXPECT_EQ(f.manager->shown_told.back(), (Told{8, true}));
    EXPECT_EQ(f.state->link.instance, 8u);
}

TEST(PluginSourceStep, NodeFeedsAreRegisteredWhenNewAndDroppedWhenGone) {
    StepFixture f;
    f.nodes = {{"source", "Camera"}, {"scene", "Intro"}};
    f.step();
    f.step();
    EXPECT_EQ(f.manager->feed_calls,
              (std::vector<std::string>{"+scene:Intro@7", "+source:Camera@7"}));
    f.nodes = {{"scene", "Intro"}, {"source", "Camera 2"}};
    f.step();
    EXPECT_EQ(f.manager->feed_calls,
              (std::vector<std::string>{"+scene:Intro@7", "+source:Camera@7", "+source:Camera 2@7",
                                        "-source:Camera@7"}));
    // A new instance is fed everything again; the old one's feeds went with it.
    f.manager->next_handle = 9;
    f.step();
    EXPECT_EQ(f.manager->feed_calls.size(), 6u);
    EXPECT_EQ(f.manager->feed_calls[4], "+scene:Intro@9");
    EXPECT_EQ(f.manager->feed_calls[5], "+source:Camera 2@9");
}

// The frame cycle runs against the instance: its slots offered and its frame taken.
TEST(PluginSourceStep, AFrameFromTheHostReachesTheSourcesPicture) {
    StepFixture f;
    f.manager->status = InstanceStatus{InstanceRunning{}, {}, FrameSize{2, 1}, {}};
    f.step();
    ASSERT_TRUE(f.state && f.state->link.slots.has_value());
    auto memory = f.state->link.slots->memory.bytes();
    const std::vector<uint8_t> frame{1, 2, 3, 4, 5, 6, 7, 8};
    std::copy(frame.begin(), frame.end(), memory.begin() + f.state->link.slots->slots[0].offset);
    FrameNotice notice;
    notice.slot = 0;
    notice.generation = f.state->link.generation;
    f.manager->notices = {notice};
    f.step();
    EXPECT_EQ(f.picture.pixels, frame);
    EXPECT_FALSE(f.picture.status.has_value());
}

}  // namespace
}  // namespace tandra::render::plugin_frames
