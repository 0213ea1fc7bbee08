#pragma once
// The JSON forms of the outputs' reports and of the recording entries' replies.

#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

#include "base/error.h"
#include "json/value.h"
#include "output/output_record.h"

namespace tandra::output {

// The statistics object of a running or closed output; fails when a counter has no JSON form
// (a time that is not a finite number).
Result<json::Value> output_stats_to_json(const OutputReport& report);

// A closed recording file's report as an output report: its written frames are its frames.
OutputReport recording_report(const RecordingFileReport& file);

// {"error": text}
json::Value error_reply(std::string_view text);

// One canvas's statistics in a stop reply; null when its report had no JSON form.
using CanvasStats = std::pair<uint8_t, json::Value>;

// The stop reply from one or two canvases' statistics, main first: the first canvas's object
// with "canvas" ("main", "vertical" or "both"); with a second, "dropped", "lost" and
// "audio_dropped" are the sums, "audio_filled" the larger (the two record one mix), the second's
// non-empty "error" wins and the second's whole object is "vertical".
json::Value recording_stop_reply(std::span<const CanvasStats> stats);

}  // namespace tandra::output
