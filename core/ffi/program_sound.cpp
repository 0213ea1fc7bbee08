#include "ffi/program_sound.h"

#include <span>

#include "audio/audio_engine.h"
#include "base/uuid.h"
#include "ffi/core_audio.h"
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

}  // namespace tandra
