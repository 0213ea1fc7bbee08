#pragma once
// How much video memory keeping every source of the collection ready would take, and how much of
// that is not in use now. Sizes and sums saturate: a source's size comes from its settings.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "base/uuid.h"
#include "model/state/model_state.h"

namespace tandra::chat_overlay {

struct KeepReadyEstimate {
    uint64_t bytes = 0;
    uint64_t extra_bytes = 0;
    uint64_t sources = 0;
    uint64_t measured = 0;
    friend bool operator==(const KeepReadyEstimate&, const KeepReadyEstimate&) = default;
};

struct PictureSize {
    uint32_t width = 0;
    uint32_t height = 0;
};

KeepReadyEstimate estimate_keep_ready_memory(const ModelState& state,
                                             const std::map<Uuid, PictureSize>& measured,
                                             const std::set<Uuid>& loaded);

// "1920x1080", "1280 × 720", "640X480": both sides above 0.
std::optional<PictureSize> parse_resolution_text(std::string_view text);

}  // namespace tandra::chat_overlay
