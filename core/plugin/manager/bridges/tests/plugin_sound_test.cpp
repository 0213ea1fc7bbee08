// A plug-in's sound through the real host program into the mixer: a plug-in whose tone is broken
// by samples that are not numbers, infinite or huge is heard as its tone, and nothing it sends
// takes the program's mix or meters out of range.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "audio/engine/audio_engine.h"
#include "audio/engine/audio_shared.h"
#include "plugin/manager/bridges/studio_plugin_manager.h"

namespace tandra::plugin::manager {
namespace {

using namespace std::chrono_literals;

// The SHA-256 of a file as coreutils computes it: what the host checks the library against.
std::string file_sha256(const std::string& path) {
    FILE* pipe = ::popen(("sha256sum '" + path + "'").c_str(), "r");
    char digest[65]{};
    if (pipe == nullptr || std::fread(digest, 1, 64, pipe) != 64) {
        ADD_FAILURE() << "sha256sum failed for " << path;
    }
    if (pipe != nullptr) {
        ::pclose(pipe);
    }
    return digest;
}

// The level of the 1 kHz tone in one channel of a block: 480 frames are ten whole periods.
double tone_level(const std::vector<float>& block, size_t channel) {
    double in_phase = 0;
    double quadrature = 0;
    const size_t frames = block.size() / 2;
    for (size_t i = 0; i < frames; ++i) {
        const double angle = 2.0 * std::numbers::pi * 1000.0 * static_cast<double>(i) / 48000.0;
        in_phase += block[2 * i + channel] * std::sin(angle);
        quadrature += block[2 * i + channel] * std::cos(angle);
    }
    return 2.0 * std::hypot(in_phase, quadrature) / static_cast<double>(frames);
}

TEST(PluginSound, BrokenSamplesFromAPluginLeaveTheMixAndMetersInRangeAndItsToneHeard) {
    ManagerSettings settings;
    settings.installed = [](std::string_view) -> Result<host::PluginInstallation> {
        return host::PluginInstallation{TANDRA_HOSTILE_PLUGIN, file_sha256(TANDRA_HOSTILE_PLUGIN),
                                        host::PluginTrust::Community, "1.0.0"};
    };
    settings.host_program = TANDRA_PLUGIN_HOST_PROGRAM;
    auto manager = Manager::make(std::move(settings));
    StudioPluginManager studio(manager);
    const uint64_t instance = studio.ensure_plugin_instance("tandra.hostile", "noise", "node-1", "{}");
    studio.set_plugin_instance_shown(instance, true);

    auto engine = audio::start_audio_engine();
    ASSERT_TRUE(engine) << engine.error().message;
    audio::AudioEngine& mixer = **engine;
    const std::string source = "0f8fad5b-d9cb-469f-a165-70867728950e";
    audio::InputPlan plan;
    plan.id = source;
    plan.name = "Noise";
    plan.kind = audio::input_kind::Pushed{};
    plan.tracks = 1;
    plan.on_air = true;
    Receiver<audio::TapBlock> program = mixer.add_track_tap(0, 1000);
    mixer.set_audio_inputs({plan});

    // The plug-in's sound pushed as the renderer pushes a plug-in layer's, until the mix carries
    // the tone; every block of the mix and every meter reading on the way stays in range.
    size_t blocks = 0;
    bool heard = false;
    std::vector<float> sound;
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (!heard && std::chrono::steady_clock::now() < end) {
        sound.clear();
        if (studio.take_sound(instance, sound)) {
            mixer.push_input_samples(source, sound);
        }
        while (auto block = program.try_recv()) {
            const std::vector<float> samples(block->samples->begin(), block->samples->end());
            ++blocks;
            for (float sample : samples) {
                ASSERT_TRUE(std::isfinite(sample) && std::fabs(sample) <= 1.0f)
                    << sample << " in block " << blocks;
            }
            heard = heard || (tone_level(samples, 0) > 0.2 && tone_level(samples, 1) > 0.2);
        }
        for (const audio::SourceLevels& row : mixer.audio_levels_snapshot()) {
            for (const auto& peak : row.peak_db) {
                ASSERT_TRUE(!peak || (!std::isnan(*peak) && *peak <= 0.01f)) << *peak;
            }
            for (const auto& rms : row.rms_db) {
                ASSERT_TRUE(!rms || (!std::isnan(*rms) && *rms <= 0.01f)) << *rms;
            }
        }
        std::this_thread::sleep_for(2ms);
    }
    ASSERT_TRUE(heard) << "the tone never reached the mix in " << blocks << " blocks";
    const auto status = manager->instance_status(instance);
    ASSERT_TRUE(status);
    EXPECT_GT(status->audio_repairs.silenced, 0u);
    EXPECT_GT(status->audio_repairs.clamped, 0u);
    EXPECT_EQ(manager->host_view("tandra.hostile")->violations, 0u);
}

}  // namespace
}  // namespace tandra::plugin::manager
