#pragma once
// One picture through the encode: taken in from memory, given a frame number and its keyframe
// decision, sent to the main encoder and then to every rung that is due, each encoder's packets
// handed on to the outputs as they come back. A hardware encoder that refuses a picture is opened
// again (at most 3 times in 60 s); the software encoder restarts its own process.

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <vector>

#include "output/encode_body/encode_run.h"
#include "output/errors/output_error.h"

namespace tandra::output {

enum class PictureKind : uint8_t { Rgba = 0, Nv12 = 1, Held = 2 };

// `pixels` is empty for kind Held: the frames keep the last picture, sent again under `index`.
// An index not after the last one sent is passed over.
std::expected<void, OutputError> encode_picture(
    EncodeRun& run, uint64_t index, const std::shared_ptr<const std::vector<uint8_t>>& pixels,
    PictureKind kind);

// The NV12 frame to the main encoder as frame `frame_number`.
std::expected<void, OutputError> send_video_frame(EncodeRun& run, int64_t frame_number,
                                                  bool keyframe);

// Hands on every packet the main encoder has ready (captions put in where due) and retires the
// outputs whose last picture went out.
std::expected<void, OutputError> drain_video_packets(EncodeRun& run);

// Hands on every packet the rung's encoder has ready.
void drain_rung_packets(EncodeRun& run, size_t rung);

// The pictures this encode wants: through memory, the full size and each active rung's.
void publish_input_mode(EncodeRun& run);

// Opens the main encoder and the rungs again; the next picture of each is a keyframe.
std::expected<void, OutputError> reopen_encoders(EncodeRun& run);
std::expected<void, OutputError> reopen_video_encoder(EncodeRun& run, const std::string& reason);

// Tells the main encoder and the rungs that the pictures ended and hands on what they give back.
std::expected<void, OutputError> finish_video(EncodeRun& run);

}  // namespace tandra::output
