// The audio cycle and the plug-in instances' sound feeds: each feed is planned as an input and
// analysed into its ring, ahead of the visualizers' taps, and its entry is made anew only when
// the feeds change.

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio/engine/audio_engine.h"
#include "audio/engine/audio_shared.h"
#include "audio/control/core_audio.h"
#include "audio/devices/null_host.h"
#include "model/collection/model_notices.h"
#include "model/state/model_state.h"
#include "plugin/manager/plugin_audio_feeds.h"
#include "tests/null_core_audio.h"

namespace tandra {
namespace {

class NoRing final : public PluginFeedRing {
  public:
    void write(std::span<const float>, std::size_t, std::chrono::nanoseconds) override {}
};

class Bars final : public audio::Analyser {
  public:
    void analyse(std::span<const float>, std::size_t, std::chrono::nanoseconds) override {}
};

TEST(AudioPluginFeeds, TheCycleInstallsTheFeedsAheadOfTheVisualizersOnlyWhenTheyChange) {
    std::shared_ptr<CoreAudio> audio = core_audio_on_null_host();
    ASSERT_TRUE(audio);
    audio->analysers.set_listened(*audio->engine, {{"bars", std::make_shared<Bars>()}});
    auto analysers = [&] {
        std::lock_guard guard(audio->engine->shared()->analysis_mutex);
        return audio->engine->shared()->analysers;
    };
    auto names = [&] {
        std::vector<std::string> listed;
        for (const auto& [name, analyser] : analysers()) {
            listed.push_back(name);
        }
        return listed;
    };

    auto snapshots = std::make_shared<SnapshotCell>(
        std::make_shared<const ModelState>(new_collection(1920, 1080, 60, "Scene")));
    std::function<void()> cycle = audio_cycle(audio, snapshots);
    const PluginFeed mic{plugin_feed_of_device, "usb", "", std::make_shared<NoRing>(), 1};
    const PluginFeed clip{plugin_feed_of_source, "0f8fad5b-d9cb-469f-a165-70867728950e", "",
                          std::make_shared<NoRing>(), 2};
    // The list is the process's: whatever happens here, no later test inherits these feeds.
    struct Unpublish {
        ~Unpublish() { publish_plugin_audio_feeds({}); }
    } unpublish;
    publish_plugin_audio_feeds({mic, clip});
    cycle();
    EXPECT_EQ(names(), (std::vector<std::string>{"plugin-feed:usb",
                                                 "0f8fad5b-d9cb-469f-a165-70867728950e", "bars"}));
    EXPECT_TRUE(audio->engine->input_generation_of("plugin-feed:usb"))
        << "the device the plug-in hears is an input of the engine";
    const std::shared_ptr<audio::Analyser> installed = analysers()[0].second;

    cycle();
    EXPECT_EQ(analysers()[0].second, installed) << "the same feeds keep their entries";
    publish_plugin_audio_feeds({clip, mic});
    cycle();
    EXPECT_EQ(analysers()[0].second, installed) << "the order of the feeds alone changes nothing";

    publish_plugin_audio_feeds({});
    cycle();
    EXPECT_EQ(names(), std::vector<std::string>{"bars"});
    EXPECT_FALSE(audio->engine->input_generation_of("plugin-feed:usb"));
}

}  // namespace
}  // namespace tandra
