#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "audio/engine/audio_engine.h"
#include "audio/devices/null_host.h"
#include "testing/poll_until.h"

namespace tandra::audio {
namespace {

using namespace std::chrono_literals;

// The source's state and text as the mixer's meters show them.
std::optional<std::pair<SourceStatus, std::string>> metered(AudioEngine& engine,
                                                            const std::string& id) {
    for (const SourceLevels& levels : engine.audio_levels_snapshot()) {
        if (levels.source == id) {
            return std::make_pair(levels.state, levels.error.value_or(""));
        }
    }
    return std::nullopt;
}

class CaptureAnnouncement : public testing::Test {
  protected:
    void SetUp() override {
        host_ = std::make_shared<NullHost>();
        AudioDevice device;
        device.id = "null:mic";
        device.name = "Desk Mic";
        device.is_input = true;
        device.identity.id = device.id;
        host_->add_device(device);
        EngineOptions options;
        options.host = host_;
        auto engine = start_audio_engine(std::move(options));
        ASSERT_TRUE(engine);
        engine_ = std::move(*engine);
        InputPlan plan;
        plan.id = "mic";
        plan.name = "Mic";
        plan.kind = input_kind::Device{"null:mic"};
        engine_->set_audio_inputs({plan});
        ASSERT_TRUE(poll_until([&] { return host_->is_open("null:mic"); }));
    }

    void sound(float value = 0.25f) {
        const std::vector<float> block(960, value);
        host_->deliver("null:mic", block);
    }

    std::shared_ptr<NullHost> host_;
    std::unique_ptr<AudioEngine> engine_;
};

TEST_F(CaptureAnnouncement, ASourceGoesLiveAtItsDevicesFirstSoundAndSkipsWhatCameBefore) {
    Receiver<TapBlock> clean = engine_->add_clean_tap("mic", 1000);
    std::this_thread::sleep_for(300ms);
    sound(0.25f);  // the first sound: it came before the source was live
    bool heard_first = false;
    bool heard_later = false;
    poll_until([&] {
        std::this_thread::sleep_for(20ms);  // about one block of sound each time
        sound(0.5f);
        while (auto block = clean.try_recv()) {
            heard_first |= (*block->samples)[0] == 0.25f;
            heard_later |= (*block->samples)[0] == 0.5f;
        }
        return heard_later;
    });
    EXPECT_TRUE(heard_later);
    EXPECT_FALSE(heard_first);
    EXPECT_EQ(metered(*engine_, "mic"), std::make_pair(SourceStatus::Ok, std::string()));
}

TEST_F(CaptureAnnouncement, ADeviceThatNeverSendsSoundWaitsWithTheReason) {
    EXPECT_TRUE(
        poll_until([&] {
            return metered(*engine_, "mic") ==
                   std::make_pair(
                       SourceStatus::Waiting,
                       std::string("waiting for Desk Mic: it's connected but sends no audio"));
        }));
}

TEST_F(CaptureAnnouncement, ALiveSourceWhoseDeviceFellSilentReconnects) {
    ASSERT_TRUE(poll_until([&] {
        sound();
        return metered(*engine_, "mic") == std::make_pair(SourceStatus::Ok, std::string());
    }));
    EXPECT_TRUE(
        poll_until([&] {
            return metered(*engine_, "mic") ==
                   std::make_pair(SourceStatus::Reconnecting,
                                  std::string("reconnecting to the audio system"));
        }));
    // Reopened at once, and live again at its first sound.
    ASSERT_TRUE(poll_until([&] { return host_->is_open("null:mic"); }));
    EXPECT_TRUE(poll_until([&] {
        sound();
        return metered(*engine_, "mic") == std::make_pair(SourceStatus::Ok, std::string());
    }));
}

}  // namespace
}  // namespace tandra::audio
