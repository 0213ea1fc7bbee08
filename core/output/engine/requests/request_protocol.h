#pragma once
// How a caller gives the encode thread a command without ever hanging on a stuck encoder: the send
// and the wait for the reply both run in 50 ms slices, and between slices the caller looks at the
// encode's heartbeat; a beat older than 3 s in a bounded phase means no answer.

#include <chrono>
#include <optional>
#include <utility>

#include "base/channel.h"
#include "output/engine/encode_access.h"
#include "output/engine/encode_shared.h"

namespace tandra::output {

inline constexpr std::chrono::milliseconds request_slice{50};

// True when the beat has been in a bounded phase (1 to 6 or 9) for more than 2999 ms.
bool beat_stalled(const EncodeBeat& beat);
// The same for the encode's own beat (takes "engine" briefly).
bool encode_stalled(EncodeShared& shared);

// Puts the command into the channel in 50 ms slices until it is in (true), the channel is closed
// or the encode stalled (false; the command is released).
bool send_in_slices(EncodeShared& shared, const Sender<EncodeCommand>& sender,
                    EncodeCommand command);

// The reply; none when its channel was dropped unanswered or the encode stalled.
template <typename Reply>
std::optional<Reply> wait_in_slices(EncodeShared& shared, Receiver<Reply>& replies) {
    for (;;) {
        auto reply = replies.recv_timeout(request_slice);
        if (reply) {
            return std::move(*reply);
        }
        if (reply.error() == RecvError::Disconnected || encode_stalled(shared)) {
            return std::nullopt;
        }
    }
}

// One request: `make` builds the command around the reply channel's sender. None: no answer
// (the encode is stopped, its channel closed, or it stalled); a stopped encode answers at once.
template <typename Reply, typename Make>
std::optional<Reply> request_encode(EncodeShared& shared, Make make) {
    auto sender = encode_command_sender(shared);
    if (!sender) {
        return std::nullopt;
    }
    auto [reply_tx, reply_rx] = make_channel<Reply>(1);
    if (!send_in_slices(shared, *sender, EncodeCommand(make(std::move(reply_tx))))) {
        return std::nullopt;
    }
    sender.reset();
    return wait_in_slices(shared, reply_rx);
}

}  // namespace tandra::output
