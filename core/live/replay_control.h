#pragma once
// The replay buffer: an encode of its own per kept canvas (main, vertical or both) whose packets
// of the last seconds stay in memory, fed by the frame clock's replay groups and the program mix,
// and saved on request as an MP4 clip in the screenshot folder. It sits in the clock's output
// slots (lock "replay").

#include "json/value.h"
#include "live/program_services.h"

namespace tandra::live {

// The seconds a request asks to keep: whole seconds; missing, negative or not whole: 30; 0: 1;
// more than 300: 300.
uint32_t replay_seconds(const json::Value& settings);

// Settings "seconds", "canvas", "name" ({"pattern": text} names clips by the pattern), "max_mb",
// "encoder", "x264", "bitrate_kbps": {"ok":true} or {"error": text}.
json::Value replay_start(const ProgramServices& services, const json::Value& settings);
// {"ok":true}, or {"error":"the replay buffer isn't running"}.
json::Value replay_stop(clock::ClockShared& shared);
// Null when none runs; else "seconds", "buffered_seconds", "bytes", "memory_estimate_bytes",
// "rides", "canvas", "encoder", "width", "height".
json::Value replay_status(clock::ClockShared& shared);
// Saves what the buffer holds: {"ok":true,"path","vertical_path","seconds","bytes","frames"} or
// {"error": text}. Options "name" as the start's, "folder" in place of the screenshot folder.
json::Value replay_save(clock::ClockShared& shared, const json::Value& options);
// The memory a buffer with these settings takes when full, and its encode: "bytes", "kbps",
// "width", "height", "canvas"; the running buffer's when one runs.
json::Value replay_estimate(const ProgramServices& services, const json::Value& settings);
bool replay_running(clock::ClockShared& shared);

}  // namespace tandra::live
