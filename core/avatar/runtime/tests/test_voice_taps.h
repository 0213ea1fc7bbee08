#pragma once
// Voice taps as a test drives them, in place of the audio engine's: the engine's own sample
// rings, the flags its mixer would set, and a mixer thread that writes a voice into the newest
// tap block after block until stopped.

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "audio/engine/sample_ring.h"
#include "avatar/runtime/voice_tap.h"

namespace tandra::avatar::testing {

// The audio engine's side of the taps, as a test drives it: the engine's own sample rings, and
// the flags its mixer would set.
struct TestTap {
    audio::RingWriter writer;
    std::atomic<bool> muted{false};
    std::atomic<bool> live{false};
};

class TestReader final : public VoiceTapReader {
  public:
    TestReader(audio::RingReader reader, std::shared_ptr<TestTap> tap)
        : reader_(std::move(reader)), tap_(std::move(tap)) {}
    uint64_t readable() override { return reader_.readable(); }
    void take(std::span<float> out) override {
        reader_.copy(0, out);
        reader_.consume(out.size());
    }
    bool muted() const override { return tap_->muted; }
    bool live() const override { return tap_->live; }

  private:
    audio::RingReader reader_;
    std::shared_ptr<TestTap> tap_;
};

class TestTaps final : public VoiceTaps {
  public:
    std::unique_ptr<VoiceTapReader> open_voice_tap(const std::string& source) override {
        audio::RingEnds ends = audio::make_sample_ring(24000);
        auto made = std::make_shared<TestTap>();
        made->writer = std::move(ends.writer);
        std::lock_guard lock(mutex);
        opened.push_back(source);
        tap = made;
        return std::make_unique<TestReader>(std::move(ends.reader), made);
    }
    std::shared_ptr<TestTap> current() {
        std::lock_guard lock(mutex);
        return tap;
    }
    std::mutex mutex;
    std::vector<std::string> opened;
    std::shared_ptr<TestTap> tap;
};

// Writes `voice` into the tap in 480-sample blocks, over and over, until stopped.
struct Speaker {
    std::atomic<bool> speaking{true};
    std::thread thread;
    void start(std::shared_ptr<TestTap> tap, std::vector<float> voice) {
        thread = std::thread([this, tap = std::move(tap), voice = std::move(voice)] {
            for (size_t at = 0; speaking; at = (at + 480) % voice.size()) {
                while (speaking && tap->writer.free_room(480) < 480) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
                tap->writer.write(std::span(voice).subspan(at, 480));
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    void stop() {
        speaking = false;
        if (thread.joinable()) {
            thread.join();
        }
    }
    ~Speaker() { stop(); }
};

}  // namespace tandra::avatar::testing
