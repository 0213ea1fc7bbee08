// A plug-in audio filter heard through the mixer: the collection's source splits its sound
// through the filter's rings, the stand-in host program halves it, and the program's track
// carries what came back. PipeWire is started by the suite.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>

#include "audio/control/core_audio.h"
#include "audio/engine/audio_engine.h"
#include "base/channel.h"
#include "base/uuid.h"
#include "ffi/core_handle.h"
#include "ffi/tandra_core.h"
#include "model/collection/collection_file.h"
#include "model/collection/collection_storage.h"
#include "model/records/sources/audio_settings.h"
#include "model/records/values/new_id.h"
#include "model/state/tests/model_fixtures.h"
#include "plugin/manager/bridges/studio_plugin_manager.h"
#include "testing/pipewire/pipewire_suite.h"
#include "testing/poll_until.h"
#include "tests/c_interface_support.h"

namespace tandra {
namespace {

using namespace ffi_testing;
using namespace std::chrono_literals;

// The stand-in host sends no heartbeats: the hosts' time moves only with their own sleeps.
class StillClock final : public plugin::host::HostClock {
  public:
    std::chrono::nanoseconds monotonic() override { return 1000s + slept_.load(); }
    std::chrono::nanoseconds wall() override { return 1'700'000'000s; }
    void sleep_for(std::chrono::nanoseconds d) override { slept_ = slept_.load() + d; }

  private:
    std::atomic<std::chrono::nanoseconds> slept_{};
};

class PluginFilterSound : public tandra::testing::PipewireSuite {};

TEST_F(PluginFilterSound, TheTrackCarriesWhatTheFiltersHostSentBack) {
    ModelState state = new_collection(1920, 1080, 60, "Scene");
    const Uuid music = testing::add_source(state, "Music", "tandra.media");
    Filter filter;
    filter.id = new_id();
    filter.name = "Halve";
    filter.type_id = "plugin.acme.halve/halve";
    testing::edit_source(state, music, [&](Source& s) {
        s.audio = AudioSettings{};
        s.audio->gain_db = 0.0f;
        s.filters.push_back(filter);
    });
    testing::add_layer(state, state.scene_order[0], item_contents::Source{music});
    ScratchFolder folder;
    write_file(folder.path() / collection_file_name, *serialize_collection(state, "saved"));

    plugin::manager::ManagerSettings settings;
    settings.installed = [](std::string_view) -> Result<plugin::host::PluginInstallation> {
        return plugin::host::PluginInstallation{
            R"(info:{"id":"acme.halve","sources":[{"id":"halve","filter":true}]})", "00ff",
            plugin::host::PluginTrust::Community, "1.0.0"};
    };
    settings.host_program = TANDRA_PLUGIN_TEST_HOST;
    settings.clock = std::make_shared<StillClock>();
    auto studio = std::make_shared<plugin::manager::StudioPluginManager>(
        plugin::manager::Manager::make(std::move(settings)));

    CoreHandle core(core_open(folder.path().c_str(), nullptr));
    ASSERT_NE(core, nullptr);
    set_split_plugin_host(*core->audio, studio);
    audio::AudioEngine& engine = *core->audio->engine;
    const std::string music_id = uuid_text(music);
    Receiver<audio::TapBlock> track = engine.add_track_tap(0, 1000);

    // A 0.5 sine goes in; the program's track hears it at half that once the split runs.
    uint64_t frame = 0;
    int halved_blocks = 0;
    float last_peak = 0.0f;
    auto next = std::chrono::steady_clock::now();
    poll_until([&] {
        std::vector<float> block;
        for (int f = 0; f < 480; ++f, ++frame) {
            const float sample =
                static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 1000.0 *
                                                  static_cast<double>(frame) / 48000.0));
            block.push_back(sample);
            block.push_back(sample);
        }
        engine.push_input_samples(music_id, block);
        next += 10ms;
        std::this_thread::sleep_until(next);
        while (auto tapped = track.try_recv()) {
            float peak = 0.0f;
            for (float sample : *tapped->samples) {
                peak = std::max(peak, std::fabs(sample));
            }
            last_peak = peak;
            halved_blocks = peak > 0.2f && peak < 0.3f ? halved_blocks + 1 : 0;
        }
        return halved_blocks >= 20;
    });
    EXPECT_GE(halved_blocks, 20) << "the track's last peak: " << last_peak;
    // The mixer's figures are published a moment after the periods they count.
    std::vector<audio::SplitStat> stats;
    poll_until([&] { return !(stats = engine.split_stats_snapshot()).empty(); });
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_EQ(stats[0].source, music_id);
    EXPECT_EQ(stats[0].mode, 0) << "live: the split replaces the source";
}

}  // namespace
}  // namespace tandra
