#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include "audio/application/native/application_volume.h"
#include "audio/application/native/pipewire_graph.h"
#include "audio/application/native/pipewire_process_capture.h"
#include "audio/application/native/pipewire_sessions.h"
#include "audio/application/application_audio.h"
#include "audio/engine/audio_engine.h"
#include "audio/application/processes/proc_process_list.h"
#include "audio/application/volume_compensation.h"
#include "testing/pipewire/pipewire_suite.h"
#include "testing/pipewire/playing_program.h"
#include "testing/poll_until.h"

namespace tandra::audio {
namespace {

using namespace std::chrono_literals;

using Player = PlayingProgram;

// The mean of what the ring holds after about a third of a second, the ring emptied first.
std::optional<float> steady_level(RingReader& reader) {
    reader.consume(reader.readable());
    std::this_thread::sleep_for(300ms);
    const uint64_t held = reader.readable();
    if (held < 2000) {
        return std::nullopt;
    }
    std::vector<float> sound(held);
    reader.copy(0, sound);
    reader.consume(held);
    // The last 1000 frames: past any fade.
    double sum = 0.0;
    for (std::size_t i = held - 2000; i < held; ++i) {
        sum += sound[i];
    }
    return static_cast<float>(sum / 2000.0);
}

// Whether the ring's steady level comes to `expected` (within 1e-3), `step` run before each
// look; says what it heard last when it does not.
::testing::AssertionResult hears_level(RingReader& reader, float expected,
                                       const std::function<void()>& step = {}) {
    std::optional<float> level;
    const bool heard = poll_until([&] {
        if (step) {
            step();
        }
        level = steady_level(reader);
        return level && std::abs(*level - expected) < 1e-3f;
    });
    return heard ? ::testing::AssertionSuccess()
                 : ::testing::AssertionFailure()
                       << "expected " << expected << ", heard " << (level ? *level : -1.0f);
}

class PipewireApplicationTest : public tandra::testing::PipewireSuite {
  protected:
    void SetUp() override {
        PipewireSuite::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        char folder[] = "/tmp/tandra-players-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
        auto graph = PipewireGraph::connect();
        ASSERT_TRUE(graph) << graph.error().message;
        graph_ = std::move(*graph);
    }
    void TearDown() override {
        graph_.reset();
        if (!folder_.empty()) {
            std::filesystem::remove_all(folder_);
        }
    }

    // Waits until the player's stream plays into the graph.
    bool playing(const Player& player) {
        return poll_until([&] {
            graph_->sync();
            for (const GraphNode& node : graph_->nodes()) {
                if (node.media_class == "Stream/Output/Audio" && node.pid &&
                    *node.pid == static_cast<uint32_t>(player.pid()) && node.running) {
                    return true;
                }
            }
            return false;
        });
    }

    std::string graph_text() {
        std::string text;
        for (const GraphNode& node : graph_->nodes()) {
            text += "\n" + std::to_string(node.id) + " " + node.media_class + " " + node.name +
                    " pid " + (node.pid ? std::to_string(*node.pid) : "-") +
                    (node.running ? " running" : "");
        }
        return text;
    }

    // The application audio service over this graph, asked to capture "tone-high" as the input
    // "high-sound"; `reader` takes that input's ring once the service has attached it.
    void start_high_capture(std::unique_ptr<ApplicationAudio>& audio, RingReader& reader) {
        ASSERT_NO_FATAL_FAILURE(ask_for_high_sound(audio));
        ASSERT_NO_FATAL_FAILURE(take_high_ring(*audio, reader));
    }

    void ask_for_high_sound(std::unique_ptr<ApplicationAudio>& audio) {
        ApplicationCaptureSystem system;
        system.processes = std::make_shared<ProcProcessList>();
        system.make_starter = [graph = graph_](std::shared_ptr<RingRegistry> rings) {
            return std::make_unique<PipewireCaptureStarter>(graph, std::move(rings));
        };
        auto started = ApplicationAudio::start(
            [](std::string name, std::function<void()> body) {
                return start_named_thread(std::move(name), std::move(body));
            },
            system);
        ASSERT_TRUE(started) << started.error().message;
        audio = std::move(*started);
        ApplicationInputOrder order;
        order.id = "high-sound";
        order.name = "High";
        order.kind = input_kind::Application{{"tone-high", std::nullopt, "Tone High"}};
        order.generation = 1;
        audio->set_application_inputs({order});
    }

    // Takes the ring of "high-sound" once the service has attached it.
    static void take_high_ring(ApplicationAudio& audio, RingReader& reader) {
        RingRegistry& rings = *audio.rings();
        ASSERT_TRUE(poll_until([&] {
            std::lock_guard lock(rings.mutex);
            auto found = rings.attachments.find("high-sound");
            if (found == rings.attachments.end() || !found->second.second.reader.valid()) {
                return false;
            }
            reader = std::move(found->second.second.reader);
            return true;
        }));
    }

    std::string folder_;
    std::shared_ptr<PipewireGraph> graph_;
};

TEST_F(PipewireApplicationTest, OneOfTwoPlayingApplicationsIsCapturedAndItsVolumeSet) {
    Player low(folder_, "tone-low", 4096);     // 0.125
    Player high(folder_, "tone-high", 16384);  // 0.5
    ASSERT_TRUE(playing(low)) << low.said() << graph_text();
    ASSERT_TRUE(playing(high)) << high.said();

    auto rings = std::make_shared<RingRegistry>();
    {
        std::lock_guard lock(rings->mutex);
        set_wanted_inputs(*rings, {{"source", 1}});
    }
    PipewireCaptureStarter starter(graph_, rings);
    auto started = starter.start({"source", 1});
    ASSERT_TRUE(started) << started.error().message;
    RingReader reader;
    {
        std::lock_guard lock(rings->mutex);
        auto found = rings->attachments.find("source");
        ASSERT_NE(found, rings->attachments.end());
        reader = std::move(found->second.second.reader);
    }
    // The low tone chosen by the key the process list gives it.
    auto processes = ProcProcessList().list_processes(false);
    ASSERT_TRUE(processes) << processes.error().message;
    const auto low_entry =
        std::ranges::find(*processes, static_cast<uint32_t>(low.pid()), &ProcessEntry::pid);
    ASSERT_NE(low_entry, processes->end());
    started->capture->set_processes({low_entry->key});
    ASSERT_TRUE(hears_level(reader, 0.125f, [&] { started->capture->has_stopped(); }));

    // Its volume in the system's mixer: the capture hears it halved, and the reading says so.
    PipewireSessions sessions(graph_);
    auto reading = set_application_volume(sessions, "tone-low", 0.5f, std::nullopt);
    ASSERT_TRUE(reading) << reading.error().message;
    EXPECT_EQ(reading->executable, "tone-low");
    EXPECT_EQ(reading->volume, 0.5f);
    EXPECT_FALSE(reading->muted);
    EXPECT_EQ(reading->sessions, 1u);
    ASSERT_TRUE(hears_level(reader, 0.0625f));
    auto other = read_application_volume(sessions, "tone-high");
    ASSERT_TRUE(other) << other.error().message;
    EXPECT_EQ(other->volume, 1.0f);

    // Both applications: the two steady values add up.
    started->capture->set_processes(
        {static_cast<uint64_t>(low.pid()), static_cast<uint64_t>(high.pid())});
    ASSERT_TRUE(hears_level(reader, 0.5625f));
}

TEST_F(PipewireApplicationTest, TheApplicationAudioServiceCapturesTheChosenApplication) {
    Player low(folder_, "tone-low", 4096, true);
    Player high(folder_, "tone-high", 16384, true);
    ASSERT_TRUE(playing(low)) << low.said();
    ASSERT_TRUE(playing(high)) << high.said();

    std::unique_ptr<ApplicationAudio> audio;
    RingReader reader;
    ASSERT_NO_FATAL_FAILURE(start_high_capture(audio, reader));
    ASSERT_TRUE(hears_level(reader, 0.5f));
}

// A source that waits for its program, looking only at the running executables' names, captures
// it once it starts.
TEST_F(PipewireApplicationTest, AWaitingSourceCapturesItsApplicationOnceItStarts) {
    Player low(folder_, "tone-low", 4096, true);
    ASSERT_TRUE(playing(low)) << low.said();
    std::unique_ptr<ApplicationAudio> audio;
    ASSERT_NO_FATAL_FAILURE(ask_for_high_sound(audio));
    RingRegistry& rings = *audio->rings();
    ASSERT_TRUE(poll_until([&] {
        std::lock_guard lock(rings.mutex);
        auto found = rings.attachments.find("high-sound");
        return found != rings.attachments.end() &&
               found->second.second.status == SourceStatus::Waiting;
    }));
    std::this_thread::sleep_for(1500ms);  // a pass that only looks at names

    Player high(folder_, "tone-high", 16384, true);
    ASSERT_TRUE(playing(high)) << high.said();
    RingReader reader;
    ASSERT_NO_FATAL_FAILURE(take_high_ring(*audio, reader));
    ASSERT_TRUE(hears_level(reader, 0.5f));
}

// A capture that ignores the applications' volumes undoes each one's own level apart from the
// others', never a mute, and within +30 dB.
TEST_F(PipewireApplicationTest, EachCapturedApplicationsOwnVolumeIsUndoneApart) {
    Player low(folder_, "tone-low", 4096);     // 0.125
    Player high(folder_, "tone-high", 16384);  // 0.5
    ASSERT_TRUE(playing(low)) << low.said();
    ASSERT_TRUE(playing(high)) << high.said();

    auto rings = std::make_shared<RingRegistry>();
    {
        std::lock_guard lock(rings->mutex);
        set_wanted_inputs(*rings, {{"source", 1}});
    }
    PipewireCaptureStarter starter(graph_, rings);
    auto started = starter.start({"source", 1});
    ASSERT_TRUE(started) << started.error().message;
    RingReader reader;
    {
        std::lock_guard lock(rings->mutex);
        auto found = rings->attachments.find("source");
        ASSERT_NE(found, rings->attachments.end());
        reader = std::move(found->second.second.reader);
    }
    started->capture->set_processes(
        {static_cast<uint64_t>(low.pid()), static_cast<uint64_t>(high.pid())});
    PipewireSessions sessions(graph_);
    auto hears = [&](float expected, bool ignore) {
        return hears_level(reader, expected, [&] {
            started->capture->has_stopped();
            started->capture->follow_volumes(ignore);
        });
    };
    EXPECT_TRUE(hears(0.625f, true));

    // The low tone turned down to half: heard halved until its volume is ignored; then it alone
    // is raised twofold (one gain for both would give neither 0.625 nor keep the high tone).
    ASSERT_TRUE(set_application_volume(sessions, "tone-low", 0.5f, std::nullopt));
    EXPECT_TRUE(hears(0.5625f, false));
    EXPECT_TRUE(hears(0.625f, true));

    // Muted, it stays silent for the capture too.
    ASSERT_TRUE(set_application_volume(sessions, "tone-low", std::nullopt, true));
    EXPECT_TRUE(hears(0.5f, true));

    // At 1 % it is raised by +30 dB at most, not a hundredfold.
    ASSERT_TRUE(set_application_volume(sessions, "tone-low", 0.01f, false));
    EXPECT_TRUE(hears(0.5f + 0.125f * 0.01f * max_compensation_gain, true));

    // No longer ignored: the system's volume is heard again.
    EXPECT_TRUE(hears(0.5f + 0.125f * 0.01f, false));
}

// The service undoes the volume of a chosen application only for the sources that keep their
// applications' levels.
TEST_F(PipewireApplicationTest, TheServiceKeepsTheLevelOfASourceThatIgnoresTheVolume) {
    Player high(folder_, "tone-high", 16384, true);  // 0.5
    ASSERT_TRUE(playing(high)) << high.said();
    PipewireSessions sessions(graph_);
    ASSERT_TRUE(set_application_volume(sessions, "tone-high", 0.25f, std::nullopt));

    std::unique_ptr<ApplicationAudio> audio;
    RingReader reader;
    ASSERT_NO_FATAL_FAILURE(start_high_capture(audio, reader));
    ASSERT_TRUE(hears_level(reader, 0.125f));
    audio->set_kept_application_levels({"other-source", "high-sound"});
    EXPECT_TRUE(hears_level(reader, 0.5f));
    audio->set_kept_application_levels({"other-source"});
    EXPECT_TRUE(hears_level(reader, 0.125f));
}

}  // namespace
}  // namespace tandra::audio
