#include "output/handles/handle_status.h"

#include "output/engine/encode_access.h"

namespace tandra::output {

namespace {

void take_output_values(EncodeStats& stats, const OutputSnapshot& output) {
    stats.bytes = output.status.bytes;
    stats.written_frames = output.status.written_frames;
    stats.written_ticks = output.status.written_ticks;
    stats.first_written_at = output.status.first_picture_at;
    stats.paused = output.status.paused;
    if (!stats.error) {
        stats.error = output.status.error;
    }
}

}  // namespace

EncodeInput handle_encode_input(const OutputHandle& handle) {
    return encode_input(*handle.encode.shared);
}

std::optional<AudioInletRef> handle_audio_inlet(const OutputHandle& handle) {
    return encode_audio_inlet(*handle.encode.shared);
}

EncodeStats output_status(const OutputHandle& handle) {
    EncodeShared& shared = *handle.encode.shared;
    EncodeStats stats = encode_stats(shared);
    if (handle.output) {
        if (std::optional<OutputSnapshot> output = output_snapshot(shared, *handle.output)) {
            take_output_values(stats, *output);
        }
    }
    return stats;
}

}  // namespace tandra::output
