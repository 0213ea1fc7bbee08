#include "quillet/lib/link_status.h"

namespace tandra::quillet {

const char* link_state_word(const QuilletLinkState& state) {
    switch (state.kind) {
        case LinkStateKind::Connecting:
            return "connecting";
        case LinkStateKind::Live:
            return "live";
        case LinkStateKind::Reconnecting:
        case LinkStateKind::WaitingForVideo:
            return "reconnecting";
        case LinkStateKind::Refused:
            return "refused";
        case LinkStateKind::Stopped:
            return "stopped";
        case LinkStateKind::Failed:
            return "failed";
    }
    return "connecting";
}

void publish_quillet_status(const QuilletLinkStatus& link, output::SinkStatus& status) {
    status.phase = link_state_word(link.state);
    if (link.state.kind == LinkStateKind::Refused) {
        status.error = "the server refused the stream (" + link.state.reason + ")";
    } else if (link.state.kind == LinkStateKind::Failed) {
        status.error = link.state.reason;
    }
    if (link.state.kind == LinkStateKind::Live) {
        status.went_live = true;
    }
    status.note = link.note;
    status.network = link.network;
    status.network_note = link.network_note;
    status.bytes = link.bytes;
    status.video_frames = link.video_frames;
    status.packets = link.video_frames + link.audio_frames;
    status.dropped = link.dropped;
    status.start_dropped = link.start_dropped;
    status.keyframe_requests = link.keyframe_requests;
    status.publish_rejects = link.publish_rejects;
    status.reconnects = link.reconnects;
    status.sessions = link.sessions;
    status.send_bps = link.send_bps;
    status.fps = link.fps;
    status.reconnect_attempt =
        link.state.kind == LinkStateKind::Reconnecting ? link.state.attempt : 0;
    status.frames_published = link.frames_published;
    status.frames_dropped = link.frames_dropped;
    status.active_tracks = link.active_tracks;
}

}  // namespace tandra::quillet
