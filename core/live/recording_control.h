#pragma once
// Recording the program to a file: one recording per recorded canvas (main first), each an
// encode of its own whose file the muxer writes in crash-safe fragments, fed the canvas's
// pictures by the frame clock and the program mix by the audio engine. The recordings sit in the
// clock's output slots (locks "output setup", "output change", "recording").

#include <chrono>
#include <string>
#include <string_view>

#include "json/value.h"
#include "live/program_services.h"

namespace tandra::live {

// How long a start waits for the clock to let the outputs change (between two of its ticks).
inline constexpr std::chrono::milliseconds recording_start_patience{5000};
inline constexpr std::string_view clock_too_busy_text =
    "the program clock is too busy to take the recording in; nothing was recorded";

// The request's checks, in order: "no file chosen", "canvas settings: " + the reader's fault,
// "already recording", "a recording file with that name already exists"; then the canvas, the
// encoder's settings and its start, and the sources' own recordings beside the main canvas's.
// When the clock does not let the outputs change within `recording_start_patience`, everything
// started is ended again and the answer is the error `clock_too_busy_text`.
// The answer: canvas, encoder, height, iso (one status per source recorded on its own),
// joined_replay_buffer, ok, path, paths, width.
json::Value recording_start(const ProgramServices& services, const json::Value& request);

// "on" pauses, "off" resumes, "toggle" switches: {"changed","paused"}.
json::Value recording_pause(clock::ClockShared& shared, std::string_view mode);

// The running recordings' statistics combined, main first, with "iso": the sources' own
// recordings ({"source","name","ok"} and "error" when one stopped or never started; names from
// `model` when given); null when nothing records.
json::Value recording_status(clock::ClockShared& shared, const ModelState* model = nullptr);

// Stops both canvases' recordings: their final reports combined, or {"error":"not recording"}.
json::Value recording_stop(clock::ClockShared& shared);

// `recording_stop` told as a text for a log line: "not recording", "saved " and the file, or the
// error that ended it early and where what was recorded is.
std::string recording_stop_text(clock::ClockShared& shared);

// Whether either canvas records.
bool recording_running(clock::ClockShared& shared);

}  // namespace tandra::live
