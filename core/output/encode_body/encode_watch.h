#pragma once
// The encode watchdog, body of "tandra-encode-watch": every 500 ms it reads the encode's beat and
// says when the encode thread has been in one stage (1 to 9) for 10 s, or has taken pictures for
// the last 2 s while its encoder gave back no video for 10 s. The finding is kept as the
// statistics' `stalled` (cleared when the encode moves again) and written to the log once per
// stall, followed by a line with FFmpeg's last lines on the encode thread.

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/channel.h"
#include "output/engine/beat/encode_beat.h"
#include "output/engine/encode_shared.h"

namespace tandra::output {

// What the beat says now; none while the encode is healthy.
std::optional<std::string> encode_stall(const EncodeBeat& beat);

// The log lines of a finding: "[tandra-record] " and the finding, then, when the beat holds any,
// "[tandra-record] FFmpeg's last lines on the encode thread: " and its lines joined by " | ".
std::vector<std::string> encode_stall_lines(const EncodeBeat& beat, const std::string& stall);

// Ends once the stop channel has no sender left.
void watch_encode(std::shared_ptr<EncodeShared> shared, Receiver<std::monostate> stop);

}  // namespace tandra::output
