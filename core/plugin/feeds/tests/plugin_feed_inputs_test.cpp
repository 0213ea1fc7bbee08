// The plug-in feeds as the audio cycle sees them: when their entries are rebuilt, how they are
// named, that each writes into its own ring, and how they share the engine's analyser list with
// the visualizer taps.

#include "plugin/feeds/plugin_feed_inputs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tandra {
namespace {

// Keeps what was written into it.
class RecordingRing final : public PluginFeedRing {
  public:
    void write(std::span<const float> stereo, std::size_t frames,
               std::chrono::nanoseconds captured) override {
        samples.assign(stereo.begin(), stereo.end());
        this->frames = frames;
        this->captured = captured;
    }
    std::vector<float> samples;
    std::size_t frames = 0;
    std::chrono::nanoseconds captured{};
};

PluginFeed feed(uint32_t kind, std::string name, std::shared_ptr<PluginFeedRing> ring,
                uint64_t owner = 7, std::string second = "") {
    return PluginFeed{kind, std::move(name), std::move(second), std::move(ring), owner};
}

TEST(PluginFeedWatch, RebuildsOnlyWhenTheSortedFeedsOrTheListenedSourcesChange) {
    auto ring_a = std::make_shared<RecordingRing>();
    auto ring_b = std::make_shared<RecordingRing>();
    const PluginFeed mic = feed(plugin_feed_of_device, "usb", ring_a);
    const PluginFeed source =
        feed(plugin_feed_of_source, "0f8fad5b-d9cb-469f-a165-70867728950e", ring_b);
    struct Pass {
        const char* what;
        std::vector<PluginFeed> feeds;
        std::vector<std::string> listened;
        bool rebuilt;
    };
    const std::vector<Pass> passes = {
        {"no feeds and nothing listened to, as before the first pass", {}, {}, false},
        {"a feed starts", {mic}, {}, true},
        {"the same feed again", {mic}, {}, false},
        {"a second feed", {mic, source}, {}, true},
        {"the same feeds in another order", {source, mic}, {}, false},
        {"a feed's ring replaced", {feed(plugin_feed_of_device, "usb", ring_b), source}, {}, true},
        {"back to the first ring", {mic, source}, {}, true},
        {"its owner changed", {feed(plugin_feed_of_device, "usb", ring_a, 8), source}, {}, true},
        {"its second text changed",
         {feed(plugin_feed_of_device, "usb", ring_a, 8, "48k"), source},
         {},
         true},
        {"its kind changed",
         {feed(plugin_feed_of_source, "usb", ring_a, 8, "48k"), source},
         {},
         true},
        {"a layer listens to a source",
         {feed(plugin_feed_of_source, "usb", ring_a, 8, "48k"), source},
         {"a"},
         true},
        {"the same listened sources",
         {source, feed(plugin_feed_of_source, "usb", ring_a, 8, "48k")},
         {"a"},
         false},
        {"the listened sources in another order, which the feeds follow",
         {source, feed(plugin_feed_of_source, "usb", ring_a, 8, "48k")},
         {"b", "a"},
         true},
        {"every feed ends", {}, {"b", "a"}, true},
    };
    PluginFeedWatch watch;
    for (const Pass& pass : passes) {
        EXPECT_EQ(watch.changed(plugin_feed_keys(pass.feeds), pass.listened), pass.rebuilt)
            << pass.what;
    }
}

TEST(PluginFeedInputs, DeviceFeedsArePrefixedAndEachWritesIntoItsOwnRing) {
    auto synth_ring = std::make_shared<RecordingRing>();
    auto source_ring = std::make_shared<RecordingRing>();
    const std::vector<PluginFeed> feeds = {feed(plugin_feed_of_device, "synth", synth_ring),
                                           feed(plugin_feed_of_source, "synth", source_ring),
                                           feed(plugin_feed_of_device, "", nullptr)};
    std::vector<PluginFeedInput> inputs = plugin_feed_inputs(feeds);
    ASSERT_EQ(inputs.size(), 3u);
    EXPECT_EQ(inputs[0].name, "plugin-feed:synth");
    EXPECT_EQ(inputs[1].name, "synth");
    EXPECT_EQ(inputs[2].name, "plugin-feed:");
    EXPECT_EQ(inputs[2].reader, nullptr) << "a feed without a ring has nothing to write into";
    // The feed list and the reader each hold the ring, the test a third time.
    EXPECT_EQ(synth_ring.use_count(), 3);

    const std::vector<float> block = {0.25f, -0.5f, 1.0f, 0.0f};
    inputs[0].reader->analyse(block, 2, std::chrono::nanoseconds(1234));
    EXPECT_EQ(synth_ring->samples, block);
    EXPECT_EQ(synth_ring->frames, 2u);
    EXPECT_EQ(synth_ring->captured, std::chrono::nanoseconds(1234));
    EXPECT_TRUE(source_ring->samples.empty()) << "the other feed's ring is not written";

    const AnalyserList entries = analyser_entries(std::move(inputs));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].first, "plugin-feed:synth");
    EXPECT_EQ(entries[1].first, "synth");
}

TEST(PluginAudioFeeds, TheManagersListIsHandedOutAsACopy) {
    auto ring = std::make_shared<RecordingRing>();
    EXPECT_TRUE(plugin_audio_feeds().empty()) << "no plug-in runs";
    // The list is the process's: whatever happens here, no later test inherits these feeds.
    struct Unpublish {
        ~Unpublish() { publish_plugin_audio_feeds({}); }
    } unpublish;
    publish_plugin_audio_feeds({feed(plugin_feed_of_device, "usb", ring, 3, "x")});
    std::vector<PluginFeed> feeds = plugin_audio_feeds();
    ASSERT_EQ(feeds.size(), 1u);
    EXPECT_EQ(plugin_feed_keys(feeds),
              (std::vector<PluginFeedKey>{
                  {1, "usb", "x", 3, reinterpret_cast<std::uintptr_t>(ring.get())}}));
    feeds.clear();
    EXPECT_EQ(plugin_audio_feeds().size(), 1u);
    publish_plugin_audio_feeds({});
    EXPECT_EQ(ring.use_count(), 1) << "the ended feeds' rings are let go";
}

// The engine's list keeps both halves whichever is replaced, the plug-in feeds first.
TEST(EngineAnalysers, EitherHalfReplacedKeepsTheOther) {
    auto started = audio::start_audio_engine();
    ASSERT_TRUE(started) << started.error().message;
    audio::AudioEngine& engine = **started;
    auto names = [&] {
        std::lock_guard guard(engine.shared()->analysis_mutex);
        std::vector<std::string> listed;
        for (const auto& [name, analyser] : engine.shared()->analysers) {
            listed.push_back(name);
        }
        return listed;
    };
    auto entry = [](std::string name) {
        auto reader = plugin_feed_inputs(
            {feed(plugin_feed_of_source, name, std::make_shared<RecordingRing>())});
        return analyser_entries(std::move(reader))[0];
    };
    EngineAnalysers analysers;
    analysers.set_listened(engine, {entry("bars")});
    EXPECT_EQ(names(), std::vector<std::string>{"bars"});
    analysers.set_feeds(engine, {entry("plugin-feed:usb"), entry("mic")});
    EXPECT_EQ(names(), (std::vector<std::string>{"plugin-feed:usb", "mic", "bars"}));
    analysers.set_listened(engine, {entry("wave")});
    EXPECT_EQ(names(), (std::vector<std::string>{"plugin-feed:usb", "mic", "wave"}));
    analysers.set_feeds(engine, {});
    EXPECT_EQ(names(), std::vector<std::string>{"wave"});
}

}  // namespace
}  // namespace tandra
