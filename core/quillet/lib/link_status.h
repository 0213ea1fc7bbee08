#pragma once
// The Quillet link's status record, and its copy into the sink's status.

#include <cstdint>
#include <optional>
#include <string>

#include "output/engine/outputs/sink_status.h"
#include "quillet/session/track_details.h"

namespace tandra::quillet {

enum class LinkStateKind : uint8_t {
    Connecting,       // no session running yet
    Live,             // a session is up and video reaches the ingest
    Reconnecting,     // waiting before the next attempt
    WaitingForVideo,  // a session is up, but video doesn't reach the ingest (yet)
    Refused,          // given up: the ingest or the service refused the stream
    Stopped,          // the link thread has ended
    Failed,           // the link could not run at all (its thread couldn't be started)
};

struct QuilletLinkState {
    LinkStateKind kind = LinkStateKind::Connecting;
    uint32_t attempt = 0;  // Reconnecting
    std::string reason;    // Refused, Failed
    friend bool operator==(const QuilletLinkState&, const QuilletLinkState&) = default;
};

struct QuilletLinkStatus {
    std::optional<uint64_t> send_bps;
    std::optional<double> fps;
    std::optional<std::string> note;
    std::optional<std::string> ingest;
    std::optional<std::string> network;
    std::optional<std::string> network_note;
    QuilletLinkState state;
    uint64_t video_frames = 0;
    uint64_t audio_frames = 0;
    uint64_t bytes = 0;
    uint64_t frames_published = 0;
    uint64_t frames_dropped = 0;
    PublishStats library_stats;
    uint64_t publish_rejects = 0;
    uint64_t details_updates = 0;
    uint64_t dropped = 0;
    uint64_t start_dropped = 0;
    uint64_t keyframe_requests = 0;
    uint32_t sessions = 0;
    uint32_t reconnects = 0;
    uint32_t active_tracks = 0;
};

// "connecting", "live", "reconnecting" (also while waiting for video), "refused", "stopped",
// "failed".
const char* link_state_word(const QuilletLinkState& state);

// The link's figures into the sink's status (the caller holds "sink status").
void publish_quillet_status(const QuilletLinkStatus& link, output::SinkStatus& status);

}  // namespace tandra::quillet
