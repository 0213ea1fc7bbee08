#include "model/state/switcher_settings.h"

#include <algorithm>
#include <cmath>

#include "base/unicode.h"
#include "model/records/values/property_bag.h"
#include "model/state/shader_number.h"

namespace tandra {
namespace {

constexpr int64_t min_interval_ms = 50;
constexpr int64_t max_interval_ms = 86'400'000;  // one day
constexpr int64_t default_interval_ms = 5000;
constexpr int64_t default_transition_ms = 300;
constexpr int64_t max_transition_ms = 10'000;

// An int as it is (a double would lose its low digits), a finite float rounded half away from
// zero and saturated; anything else is absent.
std::optional<int64_t> rounded_property(const PropertyBag& bag, std::string_view name) {
    const Value* v = find_property(bag, name);
    if (v == nullptr) {
        return std::nullopt;
    }
    if (const int64_t* i = value_if<ValueKind::int_>(*v)) {
        return *i;
    }
    if (const double* f = value_if<ValueKind::float_>(*v); f != nullptr && std::isfinite(*f)) {
        return round_to_int64(*f);
    }
    return std::nullopt;
}

std::vector<Uuid> read_members(const ModelState& state, const Source& node) {
    std::vector<Uuid> members;
    const auto text = text_property(node.props, "sources");
    if (!text) {
        return members;
    }
    std::string_view rest = *text;
    while (true) {
        const size_t comma = rest.find(',');
        const std::string_view entry = rest.substr(0, comma);
        if (auto id = parse_uuid_opt(trim_white_space(entry));
            id && *id != node.id && state.sources.contains(*id)) {
            members.push_back(*id);
        }
        if (comma == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(comma + 1);
    }
    return members;
}

SwitcherMode read_mode(const PropertyBag& bag) {
    const auto text = text_property(bag, "mode");
    if (text == "media_end") {
        return SwitcherMode::media_end;
    }
    if (text == "manual") {
        return SwitcherMode::manual;
    }
    return SwitcherMode::timer;
}

SwitcherOrder read_order(const PropertyBag& bag) {
    const auto text = text_property(bag, "order");
    if (text == "previous") {
        return SwitcherOrder::previous;
    }
    if (text == "random") {
        return SwitcherOrder::random;
    }
    if (text == "shuffle") {
        return SwitcherOrder::shuffle;
    }
    return SwitcherOrder::next;
}

}  // namespace

std::optional<SwitcherSettings> read_switcher_settings(const ModelState& state,
                                                       const Source& node) {
    if (node.type_id != switcher_type_id) {
        return std::nullopt;
    }
    const PropertyBag& bag = node.props;
    SwitcherSettings s;
    s.sources = read_members(state, node);
    s.id = node.id;
    s.interval_ms = std::clamp(rounded_property(bag, "interval_ms").value_or(default_interval_ms),
                               min_interval_ms, max_interval_ms);
    s.start = std::max<int64_t>(rounded_property(bag, "start").value_or(0), 0);
    s.mode = read_mode(bag);
    s.order = read_order(bag);
    if (text_property(bag, "transition") == "fade") {
        const int64_t limit = s.mode == SwitcherMode::timer
                                  ? std::min(max_transition_ms, s.interval_ms)
                                  : max_transition_ms;
        s.transition_ms =
            std::clamp(rounded_property(bag, "transition_ms").value_or(default_transition_ms),
                       int64_t{0}, limit);
    }
    return s;
}

}  // namespace tandra
