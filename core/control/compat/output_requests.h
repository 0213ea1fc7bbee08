#pragma once
// The output requests: the live stream, the recording, the replay buffer and the virtual camera,
// each judged running from the studio host's outputs report, then started, stopped, toggled,
// paused or saved through the studio's native actions; status answers in the other studio's
// form (a timecode of hours, minutes, seconds and milliseconds).

#include <optional>
#include <string_view>

#include "control/compat/session.h"

namespace tandra::control::compat {

// None when the type is no output request.
std::optional<Outcome> output_request(const Session& session, std::string_view type);

// SendStreamCaption: only while something is live or recording.
Outcome send_stream_caption(const Session& session, const json::Value& data);

// "HH:MM:SS.mmm" of a count of milliseconds; hours may take more than two digits.
std::string output_timecode(uint64_t ms);

}  // namespace tandra::control::compat
