#pragma once
// The publication of a Quillet stream's layered output: a Quillet link to the publish target with
// one video track per rung (largest first, named after the rungs) and one audio track per stem
// (its name and catalog details, its Opus header from the encode), a fresh target from the
// target source whenever the link reconnects, and the test ingest's certificate pin.

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "live/engine/linked_encode.h"
#include "output/stream/card/network_choice.h"
#include "quillet/golive/publish_target.h"
#include "quillet/golive/quillet_tracks.h"
#include "quillet/lib/meta_board.h"

namespace tandra::quillet {

inline constexpr const char* quillet_client_name = "TandraStudio/0.1.0";

// A failure to find a fresh target: 0 a refusal (or signed out), 1 anything else.
struct TargetFailure {
    uint8_t kind = 1;
    std::string text;
};
using PublishTargetSource = std::function<std::expected<PublishTarget, TargetFailure>()>;

// The same test target every time.
PublishTargetSource fixed_publish_target(PublishTarget target);

struct QuilletOutputSettings {
    PublishTarget target;
    std::string client_name = quillet_client_name;
    std::vector<std::string> video_names;  // the rung names, largest first
    std::vector<QuilletAudioTrack> audio_tracks;
    PublishTargetSource target_source;      // empty: the same target every time
    std::optional<std::string> pin;         // the test ingest's certificate pin
    std::optional<output::stream::NetworkChoice> network;  // none: the studio's current choice
    // The running link's board of the audio tracks' details: the link holds it while it runs,
    // the details worker posts to it; none: the details stay as the stream started with them.
    std::shared_ptr<MetaBoard> details{};
};

// How the encode's layered output publishes: over a link made from the settings and the opening.
std::shared_ptr<const live::QuilletPublishing> quillet_publishing(QuilletOutputSettings settings);

}  // namespace tandra::quillet
