#pragma once
// `ChatOverlayState`: what one chat overlay source keeps between frames. Touched only by the
// thread that composes the frame.

#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "chat/records/chat_event.h"
#include "render/generated/chat_overlay/pixels/row_picture.h"

namespace tandra::chat_overlay {

inline constexpr size_t overlay_rows_kept = 200;
inline constexpr size_t overlay_changes_per_frame = 2000;
inline constexpr int64_t entrance_ms = 320;
inline constexpr int64_t fade_out_ms = 600;
inline constexpr size_t visible_rows_when_unlimited = 60;
inline constexpr int64_t longest_slot_wait_ms = 120000;
inline constexpr float featured_text_factor = 1.12f;
// A row never shows more than this many scaled pictures' worth of memory at once; the cache is
// emptied when it would hold more entries or more bytes than this.
inline constexpr size_t scaled_images_kept = 1023;
inline constexpr uint64_t scaled_images_max_bytes = 64ull << 20;
// The largest single row picture kept, in pixels of height (the box is at most 4096 high).
inline constexpr uint32_t row_picture_max_height = 4096;
// A schedule entry of a row that is never shown.
inline constexpr int64_t never_shown = std::numeric_limits<int64_t>::max();

// One visible row handed to the composer, newest first.
struct OverlayRowSlot {
    uint64_t id = 0;
    float progress = 1;  // entrance: 0 at arrival, 1 settled
    float opacity = 1;   // the fade-out
};

struct KeyEntry {
    uint64_t tag = 0;
    uint16_t a = 0;
    uint16_t b = 0;
    friend bool operator==(const KeyEntry&, const KeyEntry&) = default;
};

// What the last handed-out picture was made from.
struct OverlayFrameKey {
    uint64_t settings_fingerprint = 0;
    uint64_t bus_word = 0;
    std::vector<KeyEntry> entries;
    friend bool operator==(const OverlayFrameKey&, const OverlayFrameKey&) = default;
};

struct ScaledImageKey {
    std::string address;
    uint64_t frame = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    bool round = false;
    friend bool operator==(const ScaledImageKey&, const ScaledImageKey&) = default;
};

struct ScaledImageKeyHash {
    size_t operator()(const ScaledImageKey& k) const;
};

using SharedPixels = std::shared_ptr<const std::vector<uint8_t>>;

struct ChatOverlayState {
    bool synced = false;
    uint64_t bus_seq = 0;
    std::deque<ChatEvent> rows;  // by ts ascending
    std::vector<uint64_t> new_event_ids;
    std::optional<ChatEvent> pinned;
    int64_t pinned_since = 0;
    std::optional<OverlayFrameKey> last_key;
    std::unordered_map<uint64_t, int64_t> arrivals;
    std::unordered_map<uint64_t, int64_t> schedule;
    std::unordered_map<uint64_t, std::shared_ptr<const RowPicture>> pictures;
    std::unordered_map<ScaledImageKey, SharedPixels, ScaledImageKeyHash> scaled_images;
    uint64_t scaled_image_bytes = 0;
    int64_t queue_free_at = 0;
    int64_t slot_length = 0;
    int64_t last_alert_check = std::numeric_limits<int64_t>::min();
    uint64_t settings_fingerprint = 0;
    uint64_t emote_generation = 0;
    std::shared_ptr<const RowPicture> featured_picture;
    bool animating = false;
    bool moving = false;
};

ChatOverlayState new_overlay_state();

}  // namespace tandra::chat_overlay
