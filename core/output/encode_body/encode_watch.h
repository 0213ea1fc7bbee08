#pragma once
// The encode watchdog, body of "tandra-encode-watch": every 500 ms it reads the encode's beat and
// says when the encode thread has been in one phase for 10 s, or has taken pictures for the last
// 2 s while its encoder gave back no video for 10 s. The finding is kept as the statistics'
// `stalled` (cleared when the encode moves again) and written to the log once per stall.

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "base/channel.h"
#include "output/engine/beat/encode_beat.h"
#include "output/engine/encode_shared.h"

namespace tandra::output {

// What the beat says now; none while the encode is healthy.
std::optional<std::string> encode_stall(const EncodeBeat& beat);

// Ends once the stop channel has no sender left.
void watch_encode(std::shared_ptr<EncodeShared> shared, Receiver<std::monostate> stop);

}  // namespace tandra::output
