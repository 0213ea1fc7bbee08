#include "output/sink/quillet/quillet_status.h"

#include <fmt/format.h>

namespace tandra::output {

namespace {

const char* phase_word(QuilletState state) {
    switch (state) {
        case QuilletState::Connecting:
            return "connecting";
        case QuilletState::Live:
            return "live";
        case QuilletState::Reconnecting:
            return "reconnecting";
        case QuilletState::Stopped:
            return "stopped";
        case QuilletState::Failed:
            return "failed";
    }
    return "connecting";
}

}  // namespace

void quillet_status_to_sink_status(const QuilletFigures& figures, SinkStatus& status) {
    status.phase = phase_word(figures.state);
    if (figures.state == QuilletState::Live) {
        status.went_live = true;
    }
    if (figures.state == QuilletState::Failed) {
        status.error = figures.reason.value_or("the Quillet publication ended");
    }
    if (figures.last_error && figures.state == QuilletState::Reconnecting &&
        figures.reconnect_in_ms) {
        status.note = fmt::format("{}; trying again in {:.1f} s", *figures.last_error,
                                  static_cast<double>(*figures.reconnect_in_ms) / 1000.0);
    } else if (figures.last_error) {
        status.note = figures.last_error;
    } else if (figures.state == QuilletState::Stopped && figures.reason) {
        status.note = figures.reason;
    } else {
        status.note.reset();
    }
    status.network = figures.network;
    status.network_note = figures.network_note;
    status.estimate_bps = figures.bandwidth_bps;
    status.rtt_ms = figures.rtt_ms;
    status.loss = figures.loss;
    status.frames_published = figures.video_frames_sent;
    status.frames_dropped = figures.frames_dropped;
    status.keyframe_requests = figures.keyframe_requests;
    status.reconnects = figures.reconnects;
    status.active_tracks = figures.active_tracks;
    status.single_quality = figures.single_quality;
}

}  // namespace tandra::output
