#pragma once
// The stop of both canvases' recordings. A recording whose encoder the replay buffer shares only
// closes its file; the encoder keeps running for the replay buffer.

#include <cstdint>
#include <optional>

#include "clock/clock_shared.h"
#include "json/value.h"
#include "output/output_record.h"

namespace tandra::output {

// The output-trigger event's code for a recording's start or stop.
inline constexpr uint32_t recording_trigger_code = 5;

// Sends the output-trigger event while a collection's feed is linked; nothing without one.
void post_output_trigger(clock::ClockShared& shared, int64_t value);

// Wakes the remote-control server so it publishes the outputs again; nothing without one.
void notify_remote_control(clock::ClockShared& shared);

// Leaves the slot's encoder running without a recording file; the closed file's report when it
// was recording.
std::optional<RecordingFileReport> end_recording_file(clock::SlotOutput& slot);

// Stops its encoder and sinks; the closing report.
OutputReport finish_output(std::unique_ptr<EncodingOutput> output);

// One report per canvas that recorded (main first) with its "fps", and "iso": the sources' own
// recordings that stopped with them; {"error": "not recording"} when nothing recorded.
json::Value stop_recording(clock::ClockShared& shared);

}  // namespace tandra::output
