#include "avatar/runtime/voice_tap.h"

#include <utility>

#include "audio/engine/audio_engine.h"

namespace tandra::avatar {

namespace {

class EngineTapReader final : public VoiceTapReader {
  public:
    explicit EngineTapReader(audio::VoiceTapEnds ends) : ends_(std::move(ends)) {}
    uint64_t readable() override { return ends_.reader.readable(); }
    void take(std::span<float> out) override {
        ends_.reader.copy(0, out);
        ends_.reader.consume(out.size());
    }
    bool muted() const override {
        return ends_.status->silent.load(std::memory_order_relaxed) != 0;
    }
    bool live() const override {
        return ends_.status->has_input.load(std::memory_order_relaxed) != 0;
    }

  private:
    audio::VoiceTapEnds ends_;
};

class EngineTaps final : public VoiceTaps {
  public:
    explicit EngineTaps(std::shared_ptr<audio::AudioEngine> engine) : engine_(std::move(engine)) {}
    std::unique_ptr<VoiceTapReader> open_voice_tap(const std::string& source) override {
        return std::make_unique<EngineTapReader>(engine_->add_voice_tap(source));
    }

  private:
    std::shared_ptr<audio::AudioEngine> engine_;
};

}  // namespace

std::shared_ptr<VoiceTaps> engine_voice_taps(std::shared_ptr<audio::AudioEngine> engine) {
    return std::make_shared<EngineTaps>(std::move(engine));
}

}  // namespace tandra::avatar
