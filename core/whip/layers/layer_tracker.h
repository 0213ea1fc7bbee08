#pragma once
// One on/off flag per quality of a layered encode (layer 0, the full quality, is never switched
// off). The engine ticks the tracker every ten seconds and sheds from its own once-a-second check;
// every count is in ticks or calls, not in time. Owned by one thread; no lock.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tandra::whip {

enum class ShedReason : uint32_t { skipped = 0, cpu = 1, loss = 2, restored = 3 };

struct LayerEvent {
    ShedReason reason = ShedReason::skipped;
    float value = 0;  // the skipped, processor or loss percentage that caused it; 0 for a restore
    uint64_t layer = 0;
    bool restored = false;
    friend bool operator==(const LayerEvent&, const LayerEvent&) = default;
};

struct LayerTracker {
    std::vector<uint8_t> active;  // 1 on, 0 shed
    uint32_t restore_state = 0;   // 1 after a restore until the restore wait passes or a shed
    uint32_t ticks_since_restore = 0;
    uint32_t loss_count = 0;
    uint32_t cpu_count = 0;
    uint32_t skip_count = 0;
    uint32_t calm_count = 0;
    uint32_t restore_wait = 30;  // calm ticks before a restore; doubled up to 180
    bool strict = false;         // the skipped-frames threshold is 2 % instead of 5 %
    bool hold = false;           // the tick's own skipped-frames rule is passed over
};

inline constexpr uint32_t first_restore_wait = 30;
inline constexpr uint32_t longest_restore_wait = 180;

LayerTracker new_layer_tracker(size_t layers, bool strict);

// Sheds the lowest active layer above layer 0; nothing when every such layer is already shed.
std::optional<LayerEvent> shed_one(LayerTracker& tracker, ShedReason reason, float value);

// One ten-second review: the restore period, then skipped frames, processor, loss, and calm.
std::vector<LayerEvent> tick(LayerTracker& tracker, float loss_percent, float cpu_percent,
                             bool skipped_known, float skipped_percent);

// "2 of 3 layers active", "Single quality" or "All layers healthy".
std::string layer_summary(const LayerTracker& tracker);

}  // namespace tandra::whip
