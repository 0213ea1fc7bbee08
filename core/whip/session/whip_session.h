#pragma once
// One WHIP session as the connection attempt leaves it for the session loop: the WebRTC session
// and its socket, one record per video section (section i carries layer i), the layer rates,
// what the answer chose, the resource to delete at the end, the card-lost slot of the card
// watch, and the loop's own bookkeeping (all empty until the loop fills it).

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/named_lock.h"
#include "whip/layers/loss_estimator.h"
#include "whip/session/media_session.h"

namespace tandra::whip {

struct WhipSection {
    bool h264_accepted = false;
    uint8_t payload_type = 0;
    bool waiting_for_keyframe = true;
    bool active = true;
    std::array<uint8_t, 16> section_id{};  // the stack's id of the section
};

// Filled by the card watch with the reason the bound card can no longer be used.
using CardLostSlot = NamedLock<std::optional<std::string>>;
inline std::shared_ptr<CardLostSlot> make_card_lost_slot() {
    return std::make_shared<CardLostSlot>("card lost");
}

// The once-a-second quality step's counters.
struct LadderCounters {
    uint32_t low_estimate_seconds = 0;
    uint32_t lossy_seconds = 0;
    uint32_t good_seconds = 0;
};

inline constexpr size_t receive_buffer_size = 2000;

struct WhipSession {
    std::unique_ptr<MediaSession> media;
    std::unique_ptr<SessionSocket> socket;
    std::vector<WhipSection> sections;
    std::vector<uint32_t> layer_rates;  // kbit/s: the base encode's, then each extra layer's
    bool transport_wide = false;
    std::optional<uint64_t> estimate_reset_kbps;  // pending until the loop's first turn
    bool audio = false;
    uint8_t audio_payload_type = 0;
    bool audio_writer_usable = false;
    std::optional<std::string> resource_location;
    // The resource lies on the endpoint's origin, so its deletion may carry the token.
    bool resource_takes_token = true;
    std::shared_ptr<CardLostSlot> card_lost;  // none: not bound to a card
    // The stop flag of the session's card watch; set when the session ends.
    std::shared_ptr<std::atomic<bool>> card_watch_stop;
    bool primary_card = false;  // the attempt went out on the preferred card

    // The loop's bookkeeping.
    std::vector<uint8_t> receive_buffer;
    Instant session_start{};
    std::optional<Instant> connected_at;
    std::optional<Instant> disconnected_since;
    std::optional<Instant> last_ladder_step;
    std::optional<Instant> media_origin;
    LossEstimator loss;
    LadderCounters ladder;
};

}  // namespace tandra::whip
