#include "audio/control/program_sound.h"

#include <memory>
#include <span>
#include <string_view>

#include "audio/engine/audio_engine.h"
#include "audio/control/core_audio.h"
#include "base/uuid.h"
#include "clock/audio_sink.h"
#include "media/capture/source_sound_board.h"

namespace tandra {

uint64_t install_program_sound(const std::shared_ptr<CoreAudio>& audio) {
    return install_source_sound_receiver(
        [weak = std::weak_ptr<CoreAudio>(audio)](const Uuid& source, std::span<const float> block) {
            const std::shared_ptr<CoreAudio> held = weak.lock();
            if (held && held->engine) {
                held->engine->push_input_samples(uuid_text(source), block);
            }
        });
}

std::shared_ptr<const clock::AudioSink> program_audio_sink(
    const std::shared_ptr<CoreAudio>& audio) {
    return std::make_shared<const clock::AudioSink>(
        [weak = std::weak_ptr<CoreAudio>(audio)](
            std::string_view name, std::span<const float> samples, const clock::SoundLead& lead) {
            const std::shared_ptr<CoreAudio> held = weak.lock();
            if (held && held->engine) {
                held->engine->push_input_samples(
                    name, samples, audio::PushedLead{lead.ahead_frames, lead.resting, lead.cut});
            }
        });
}

}  // namespace tandra
