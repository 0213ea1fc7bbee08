#include "output/sink/whip/whip_status.h"

#include <fmt/format.h>

#include <algorithm>

namespace tandra::output {

namespace {

const char* phase_word(WhipStateKind kind) {
    switch (kind) {
        case WhipStateKind::Connecting:
            return "connecting";
        case WhipStateKind::Live:
            return "live";
        case WhipStateKind::Reconnecting:
            return "reconnecting";
        case WhipStateKind::Refused:
            return "refused";
        case WhipStateKind::Stopped:
            return "stopped";
    }
    return "connecting";
}

}  // namespace

void whip_status_to_sink_status(const WhipStatus& whip, SinkStatus& status) {
    status.phase = phase_word(whip.state.kind);
    if (whip.state.kind == WhipStateKind::Live) {
        status.went_live = true;
    }
    if (whip.state.kind == WhipStateKind::Refused) {
        status.error = fmt::format("the server refused the stream ({})", whip.state.refusal);
    }
    status.reconnect_attempt = 0;  // only while reconnecting
    if (whip.state.kind == WhipStateKind::Reconnecting) {
        status.reconnect_attempt = whip.state.attempt;
        const double seconds = static_cast<double>(whip.state.delay_ms) / 1000.0;
        status.note = whip.last_error
                          ? fmt::format("{}; trying again in {:.1f} s", *whip.last_error, seconds)
                          : fmt::format("trying again in {:.1f} s", seconds);
    } else {
        status.note = whip.last_error;
    }
    status.network = whip.network_card;
    status.network_note = whip.network_note;
    status.estimate_bps = whip.bandwidth_estimate;
    status.rtt_ms = whip.rtt_ms;
    if (whip.loss_known != 0) {
        status.loss = whip.loss_fraction;
    } else {
        status.loss.reset();
    }
    status.frames_published = whip.video_frames_sent;
    status.frames_dropped = whip.frames_dropped;
    // What reached the peer: the frames the sessions wrote, and those they dropped.
    status.bytes = whip.bytes_sent;
    status.video_frames = whip.video_frames_sent;
    status.packets = whip.video_frames_sent + whip.audio_frames_sent;
    status.keyframe_requests = whip.keyframe_requests;
    status.reconnects = whip.failed_retries;
    status.active_tracks = static_cast<uint32_t>(std::ranges::count(whip.active_layers, true));
    status.rungs_active = whip.active_layers;
    status.single_quality = whip.single_quality;
}

}  // namespace tandra::output
