#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "audio/audio_engine.h"
#include "audio/null_host.h"

namespace tandra::audio {
namespace {

using namespace std::chrono_literals;

template <typename Done>
bool eventually(Done done, std::chrono::milliseconds limit = 3s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

struct Attached {
    SourceStatus status = SourceStatus::Ok;
    std::string text;
    bool has_ring = false;
};

std::optional<Attached> attached(AudioEngine& engine, const std::string& id) {
    RingRegistry& rings = *engine.rings();
    std::lock_guard lock(rings.mutex);
    auto found = rings.attachments.find(id);
    if (found == rings.attachments.end()) {
        return std::nullopt;
    }
    const RingAttachment& a = found->second.second;
    return Attached{a.status, a.text, a.reader.valid() || a.status == SourceStatus::Ok};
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
        ASSERT_TRUE(eventually([&] { return host_->is_open("null:mic"); }));
    }

    void sound() {
        const std::vector<float> block(960, 0.25f);
        host_->deliver("null:mic", block);
    }

    std::shared_ptr<NullHost> host_;
    std::unique_ptr<AudioEngine> engine_;
};

TEST_F(CaptureAnnouncement, ASourceGoesLiveAtItsDevicesFirstSound) {
    std::this_thread::sleep_for(600ms);  // open, but nothing sent yet
    EXPECT_FALSE(attached(*engine_, "mic"));
    sound();
    EXPECT_TRUE(eventually([&] {
        auto a = attached(*engine_, "mic");
        return a && a->status == SourceStatus::Ok;
    }));
}

TEST_F(CaptureAnnouncement, ADeviceThatNeverSendsSoundWaitsWithTheReason) {
    ASSERT_TRUE(eventually([&] { return attached(*engine_, "mic").has_value(); }, 5s));
    const Attached a = *attached(*engine_, "mic");
    EXPECT_EQ(a.status, SourceStatus::Waiting);
    EXPECT_EQ(a.text, "waiting for Desk Mic: it's connected but sends no audio");
}

TEST_F(CaptureAnnouncement, ALiveSourceWhoseDeviceFellSilentReconnects) {
    sound();
    ASSERT_TRUE(eventually([&] { return attached(*engine_, "mic").has_value(); }));
    ASSERT_TRUE(eventually(
        [&] {
            auto a = attached(*engine_, "mic");
            return a && a->status == SourceStatus::Reconnecting;
        },
        5s));
    EXPECT_EQ(attached(*engine_, "mic")->text, "reconnecting to the audio system");
    // Reopened at once, and live again at its first sound.
    ASSERT_TRUE(eventually([&] { return host_->is_open("null:mic"); }));
    ASSERT_TRUE(eventually([&] {
        sound();
        auto a = attached(*engine_, "mic");
        return a && a->status == SourceStatus::Ok;
    }));
}

}  // namespace
}  // namespace tandra::audio
