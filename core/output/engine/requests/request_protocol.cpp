#include "output/engine/requests/request_protocol.h"

#include <cstdint>

namespace tandra::output {

namespace {

constexpr uint64_t stall_limit_ms = 2999;

}  // namespace

bool beat_stalled(const EncodeBeat& beat) {
    const std::optional<BeatAge> age = beat_age(beat);
    return age && phase_is_watched(age->phase) &&
           static_cast<uint64_t>(age->since.count()) > stall_limit_ms;
}

bool encode_stalled(EncodeShared& shared) {
    const std::shared_ptr<EncodeBeat> beat = encode_beat(shared);
    return beat && beat_stalled(*beat);
}

bool send_in_slices(EncodeShared& shared, const Sender<EncodeCommand>& sender,
                    EncodeCommand command) {
    for (;;) {
        auto sent = sender.send_timeout(std::move(command), request_slice);
        if (sent) {
            return true;
        }
        if (sent.error().kind == SendErrorKind::Closed || encode_stalled(shared)) {
            return false;
        }
        command = std::move(sent.error().value);
    }
}

}  // namespace tandra::output
