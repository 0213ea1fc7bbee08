#pragma once
// What the encode thread hears of FFmpeg for its whole run: every message up to verbose goes to
// the beat's ring of last lines (the stop and the watchdog quote them), and the first 40 warnings
// or worse of the encode go to standard error; the 41st says the rest are left out.

#include <functional>
#include <memory>
#include <string_view>

#include "ffmpeg-log/ffmpeg_log.h"
#include "output/engine/beat/encode_beat.h"

namespace tandra::output {

inline constexpr size_t encode_warnings_written = 40;

using LogLineWriter = std::function<void(std::string_view line)>;

// `write` defaults to the output side's log line.
FfmpegLogListener encode_log_listener(std::shared_ptr<EncodeBeat> beat, LogLineWriter write = {});

}  // namespace tandra::output
