#include "render/common/renderer_rules/renderer_rules.h"

#include <variant>

#include "gpu/cards/adapter_fold.h"
#include "model/audio/filter_property_default.h"

namespace tandra::render {

namespace {

gpu::ListedAdapter listed(const chat_overlay::AdapterDescription& adapter) {
    gpu::ListedAdapter entry;
    entry.id.name = adapter.name;
    entry.id.vendor = adapter.vendor_id;
    entry.id.device = adapter.device_id;
    entry.id.pci = adapter.pci;
    entry.id.luid = adapter.luid;
    entry.subsystem = adapter.subsystem_id;
    entry.paravirtualized = adapter.paravirtualized;
    entry.indirect_display = adapter.indirect_display;
    entry.remote_session = adapter.remote;
    return entry;
}

}  // namespace

bool is_same_card_elsewhere(const InventoryAdapter& described, const InventoryAdapter& candidate) {
    if (candidate.position == described.position) {
        return false;
    }
    return gpu::is_card_behind(listed(*described.adapter), listed(*candidate.adapter));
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
