#pragma once
// What a go-live request asks of a Quillet stream to Orbisk: the title and category to set on the
// service (only when both say something), the top rung's bitrate in custom mode, the most rungs
// and the stream delay. A member that is missing or of another JSON type takes its default.

#include <cstdint>
#include <optional>
#include <string>

#include "json/value.h"
#include "quillet/ladder/quality_ladder.h"

namespace tandra::quillet {

inline constexpr uint32_t default_quillet_rungs = 2;
inline constexpr uint32_t max_quillet_delay_secs = 600;

struct StreamTitle {
    std::string title;     // exactly as given
    std::string category;  // the category's slug, exactly as given
    friend bool operator==(const StreamTitle&, const StreamTitle&) = default;
};

struct QuilletRequest {
    std::optional<StreamTitle> stream_info{};  // none: nothing is sent to the service
    std::optional<uint32_t> custom_kbps{};     // clamped; none: automatic
    uint32_t most_rungs = default_quillet_rungs;  // 1 to 4
    uint32_t delay_secs = 0;                      // 0 to 600
    friend bool operator==(const QuilletRequest&, const QuilletRequest&) = default;
};

// "title", "category", "bitrate_kbps" (a positive integer; 0, negative or fractional: automatic),
// "layers" (0 counts as 1, above 4 as 4) and "delay_secs" (at most 600).
QuilletRequest read_quillet_request(const json::Value& destination);

// Whether the text holds something other than white space.
bool has_visible_text(const std::string& text);

}  // namespace tandra::quillet
