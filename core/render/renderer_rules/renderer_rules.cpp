#include "render/renderer_rules/renderer_rules.h"

#include <variant>

#include "base/ascii.h"
#include "model/audio/filter_property_default.h"

namespace tandra::render {

namespace {

char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool same_name(std::string_view a, std::string_view b) {
    a = ascii_trimmed(a);
    b = ascii_trimmed(b);
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (ascii_lower(a[i]) != ascii_lower(b[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool is_same_card_elsewhere(const InventoryAdapter& described, const InventoryAdapter& candidate) {
    const chat_overlay::AdapterDescription& a = *described.adapter;
    const chat_overlay::AdapterDescription& c = *candidate.adapter;
    if (candidate.position == described.position) {
        return false;
    }
    if (!c.pci || c.paravirtualized || c.indirect_display || c.remote) {
        return false;
    }
    if (a.vendor_id == 0 || a.vendor_id != c.vendor_id || a.device_id != c.device_id) {
        return false;
    }
    if (!same_name(a.name, c.name)) {
        return false;
    }
    return a.subsystem_id == c.subsystem_id || a.subsystem_id == 0 || c.subsystem_id == 0;
}

std::optional<Uuid> follow_id_chain(
    const std::unordered_map<Uuid, Uuid, ::tandra::UuidHash>& redirects, const Uuid& start) {
    auto step = redirects.find(start);
    if (step == redirects.end()) {
        return std::nullopt;
    }
    for (size_t steps = 0; steps < redirects.size(); ++steps) {
        const Uuid& next = step->second;
        if (next == start) {
            return std::nullopt;
        }
        auto onward = redirects.find(next);
        if (onward == redirects.end()) {
            return next;
        }
        step = onward;
    }
    return std::nullopt;
}

void map_text_unless_same(std::map<std::string, std::string, std::less<>>& map, std::string key,
                          std::string value) {
    if (key == value) {
        return;
    }
    map.insert_or_assign(std::move(key), std::move(value));
}

std::optional<Value> property_value_at_frame_time(const Filter& node, int64_t frame_time_ms,
                                                  std::string_view name) {
    const Value* stored = find_property(node.props, name);
    if (stored == nullptr) {
        return std::nullopt;
    }
    if (std::holds_alternative<int64_t>(*stored) || std::holds_alternative<double>(*stored)) {
        const std::optional<double> number = property_bag_get(node, name, frame_time_ms);
        if (!number) {
            return std::nullopt;
        }
        return Value{*number};
    }
    return *stored;
}

std::optional<Value> property_value_as_stored(const PropertyMap& props, std::string_view name) {
    const auto found = props.find(name);
    if (found == props.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::optional<std::pair<uint8_t, int64_t>> overlay_event_if_new(const OverlayArrivalWindow& window,
                                                                const ChatEvent& event) {
    const auto code = static_cast<uint8_t>(event.kind);
    if (code < 5 || !window.shows(event)) {
        return std::nullopt;
    }
    const auto arrival = window.arrivals->find(event.eid);
    if (arrival == window.arrivals->end()) {
        return std::nullopt;
    }
    const int64_t n = arrival->second;
    if (!(window.last < n && n <= window.now)) {
        return std::nullopt;
    }
    return std::pair(code, n);
}

std::pair<uint8_t, int64_t> keep_newest_overlay_event(const OverlayArrivalWindow& window,
                                                      std::pair<uint8_t, int64_t> best,
                                                      const ChatEvent& event) {
    const auto candidate = overlay_event_if_new(window, event);
    if (candidate && candidate->second >= best.second) {
        return *candidate;
    }
    return best;
}

}  // namespace tandra::render
