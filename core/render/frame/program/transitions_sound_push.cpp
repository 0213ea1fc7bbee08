#include "render/frame/program/transitions_sound_push.h"

#include "base/uuid.h"
#include "media/capture/source_sound_board.h"
#include "model/edit/audio/mix_tracks.h"

namespace tandra::clock {

void push_transitions_sound(std::span<const float> block) {
    static const Uuid transitions = *parse_uuid_opt(transition_sound_id_text);
    push_source_sound(transitions, block);
}

}  // namespace tandra::clock
