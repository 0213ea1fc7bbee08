#pragma once
// The requests live, recording and replay control, the C interface and the render supervisor make
// of a running encode. Each is one command with its own reply channel; a request the encode does
// not answer (stopped, closed, stalled) gives the no-answer result named with it.

#include <chrono>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "output/engine/encode_shared.h"

namespace tandra::output {

inline constexpr std::chrono::seconds longest_stream_delay{600};

// No answer: `Other` "the encoder has stopped". `track_flag` names the track numbered 1, which is
// the encode's first AAC track.
std::expected<uint64_t, OutputError> add_stream_output(EncodeShared& shared, std::string name,
                                                       bool track_flag,
                                                       std::chrono::nanoseconds delay,
                                                       std::chrono::nanoseconds second_duration,
                                                       std::optional<OutputExtra> extra);

std::expected<uint64_t, OutputError> add_vod_stream_output(
    EncodeShared& shared, std::string name, uint64_t vod_track, std::chrono::nanoseconds delay,
    std::chrono::nanoseconds second_duration, std::optional<OutputExtra> extra);

// A file target's folder (every missing level) is made first; a folder that can't be made is
// `CantWrite` with the file's path, and nothing is sent.
std::expected<uint64_t, OutputError> add_output(EncodeShared& shared, OutputTarget target,
                                                std::optional<uint64_t> track,
                                                std::optional<uint64_t> picture_number,
                                                std::chrono::nanoseconds delay,
                                                std::optional<OutputExtra> extra);

std::expected<ReplayBufferAdded, OutputError> add_replay_buffer(EncodeShared& shared,
                                                                int32_t seconds,
                                                                uint64_t megabytes);

// None when the encode had no such live output, did not answer, or is stopped.
std::optional<RunningOutputPtr> hand_over_output(EncodeShared& shared, uint64_t id);

// Whether the output is paused now; `Other` "that output has stopped" otherwise.
std::expected<bool, OutputError> set_output_paused(EncodeShared& shared, uint64_t id,
                                                   bool paused);

// True when the id named a live output, now marked; false also when there was no answer.
bool mark_output(EncodeShared& shared, uint64_t id);

void drop_lower_qualities(EncodeShared& shared);

// Waits for room in the command channel without limit, and takes no answer. False when the encode
// is stopped or its channel closed.
bool reopen_encoder(EncodeShared& shared, std::string reason);

}  // namespace tandra::output
