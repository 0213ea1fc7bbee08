#pragma once
// A switcher source ("tandra.switcher") shows one source of its member list at a time and moves
// on by a timer, when the media on show ends, or only when told to. Its settings are read from the
// property bag at every evaluation, never cached, so they always match the snapshot in hand.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/uuid.h"
#include "model/state/model_state.h"

namespace tandra {

inline constexpr std::string_view switcher_type_id = "tandra.switcher";

enum class SwitcherMode : uint8_t { timer, media_end, manual };
enum class SwitcherOrder : uint8_t { next, previous, random, shuffle };

struct SwitcherSettings {
    std::vector<Uuid> sources;   // members in list order; duplicates take a turn each
    Uuid id;                     // the switcher's own
    int64_t interval_ms = 5000;  // 50 to 86400000
    int64_t start = 0;           // at least 0, taken modulo the member count
    int64_t transition_ms = 0;   // 0 to 10000; 0 is a cut
    SwitcherMode mode = SwitcherMode::timer;
    SwitcherOrder order = SwitcherOrder::next;
    friend bool operator==(const SwitcherSettings&, const SwitcherSettings&) = default;
};

// Nothing when `node` is not a switcher. Members that don't read as ids, the switcher itself and
// ids with no node in `state`'s source map are left out; anything else unreadable falls back to
// its default without a report.
std::optional<SwitcherSettings> read_switcher_settings(const ModelState& state, const Source& node);

}  // namespace tandra
