#pragma once
// A Meld visual effect as one of our filters: its kind, typed settings and notes on what came
// over only in part; or the one sentence why it can't come over.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "json/value.h"
#include "model/records/values/property_bag.h"

namespace tandra::meld {

struct ConvertedEffect {
    std::string display_name;
    std::optional<std::string> notes;  // joined with "; "
    std::string kind;
    PropertyBag props;
};
struct NoMatch {
    std::string reason;
};
using VisualEffectResult = std::variant<ConvertedEffect, NoMatch>;

std::string meld_effect_display_name(std::string_view type);
VisualEffectResult meld_visual_effect_to_filter(const json::Value& entry);

}  // namespace tandra::meld
