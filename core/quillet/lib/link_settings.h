#pragma once
// What a Quillet link is started with: where it connects, its tracks, its network choice, its
// timings, where fresh session addresses come from, its connector and its pacers' settings.

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/thread.h"
#include "output/stream/card/network_cards.h"
#include "output/stream/card/network_choice.h"
#include "quillet/session/quillet_session.h"

namespace tandra::quillet {

struct VideoTrackSpec {
    std::string name;                     // shown by the studio; the track's display name
    std::vector<uint8_t> parameter_sets;  // the encoder's codec data in Annex B form, maybe empty
};

struct AudioTrackSpec {
    std::string name;           // registered with the ingest
    std::vector<uint8_t> init;  // the Opus identification header ("OpusHead")
    TrackDetails details;
};

struct SessionAddress {
    std::string url;
    std::string label;
};

struct SessionRefusal {
    bool retry = false;
    std::string message;
};

// Gives a fresh session address, or a refusal.
using SessionSource = std::function<std::expected<SessionAddress, SessionRefusal>()>;

// Starts a named thread running the body, or gives the system's reason it could not.
using ThreadStarter =
    std::function<std::expected<NamedThread, std::string>(std::string, std::function<void()>)>;

struct QuilletLinkSettings {
    std::string url;
    std::string label;
    std::string agent;
    std::vector<VideoTrackSpec> video_tracks;
    std::vector<AudioTrackSpec> audio_tracks;
    // Absent: the studio's current choice; a choice without cards: the system's default route.
    std::optional<output::stream::NetworkChoice> network_choice;
    std::chrono::milliseconds connect_timeout{12000};
    std::chrono::milliseconds keyframe_retry{2000};
    std::chrono::milliseconds stall_warning{10000};
    std::chrono::milliseconds stall_limit{20000};
    std::chrono::milliseconds prime_after{500};
    SessionSource session_source;                 // empty: the same address every time
    std::shared_ptr<QuilletConnector> connector;  // none: a DefaultConnector
    uint64_t queue_depth = 60;
    bool pacing = false;
    std::shared_ptr<const Clock> clock;  // none: the system's
    output::stream::CardLister cards;    // empty: the system's card list
    ThreadStarter start_thread;          // empty: a NamedThread
};

}  // namespace tandra::quillet
