#include "output/engine/thread/audio_inlet.h"

#include <utility>

namespace tandra::output {

bool output_attach_audio(const AudioInletRef& inlet, SoundBlock block) {
    {
        auto sender = inlet.audio->strict();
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
    }
    // Counted after "audio" is let go: the two locks are never held together.
    inlet.stats->strict()->audio_dropped += 1;
    return true;
}

}  // namespace tandra::output
