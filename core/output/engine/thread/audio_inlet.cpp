#include "output/engine/thread/audio_inlet.h"

#include <utility>

namespace tandra::output {

bool output_attach_audio(const AudioInletRef& inlet, SoundBlock block) {
    bool full = false;
    {
        auto sender = inlet.audio->lock();
        if (!*sender) {
            return false;
        }
        auto sent = (*sender)->try_send(std::move(block));
        if (sent) {
            return true;
        }
        if (sent.error().kind != SendErrorKind::Full) {
            return false;
        }
        full = true;
    }
    if (full) {
        inlet.stats->lock()->audio_dropped += 1;
    }
    return true;
}

}  // namespace tandra::output
