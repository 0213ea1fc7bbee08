#include "capture/targets/display_list.h"

#include <algorithm>
#include <limits>

namespace tandra::capture {

namespace {

// "left", "middle", "right" (or "top", "middle", "bottom"); nothing when the displays' centres
// spread less than half the smallest display along this axis.
std::optional<std::string> axis_word(double centre, double least, double greatest, double quarter,
                                     const char* low, const char* high) {
    if (2 * quarter > greatest - least) {
        return std::nullopt;
    }
    if (centre <= least + quarter) {
        return low;
    }
    if (centre >= greatest - quarter) {
        return high;
    }
    return "middle";
}

}  // namespace

std::vector<std::string> position_labels(std::span<const DisplayRecord> displays) {
    std::vector<std::string> labels(displays.size());
    if (displays.size() < 2) {
        return labels;
    }
    constexpr double inf = std::numeric_limits<double>::infinity();
    double min_x = inf, max_x = -inf, min_y = inf, max_y = -inf, min_w = inf, min_h = inf;
    auto centre = [](const DisplayRecord& d) {
        return std::pair{d.x + d.width / 2.0, d.y + d.height / 2.0};
    };
    for (const DisplayRecord& d : displays) {
        const auto [cx, cy] = centre(d);
        min_x = std::min(min_x, cx);
        max_x = std::max(max_x, cx);
        min_y = std::min(min_y, cy);
        max_y = std::max(max_y, cy);
        min_w = std::min(min_w, static_cast<double>(std::max<uint32_t>(d.width, 1)));
        min_h = std::min(min_h, static_cast<double>(std::max<uint32_t>(d.height, 1)));
    }
    for (size_t i = 0; i < displays.size(); ++i) {
        const auto [cx, cy] = centre(displays[i]);
        const auto across = axis_word(cx, min_x, max_x, min_w / 4, "left", "right");
        const auto down = axis_word(cy, min_y, max_y, min_h / 4, "top", "bottom");
        if (!across && !down) {
            continue;
        }
        if (!across || (down && *across == "middle")) {
            labels[i] = *down;
        } else if (!down || *down == "middle") {
            labels[i] = *across;
        } else {
            labels[i] = *down + " " + *across;
        }
    }
    return labels;
}

std::optional<std::string> saved_display_id(const std::optional<std::string>& display_property,
                                            const std::optional<std::string>& imported_monitor_id) {
    if (display_property && !display_property->empty()) {
        return display_property;
    }
    if (imported_monitor_id && !imported_monitor_id->empty() && *imported_monitor_id != "DUMMY") {
        return imported_monitor_id;
    }
    return std::nullopt;
}

TargetList display_targets(std::span<const DisplayRecord> displays,
                           const std::optional<std::string>& saved_id) {
    TargetList out;
    const std::vector<std::string> labels = position_labels(displays);
    bool marked = false;
    for (size_t i = 0; i < displays.size(); ++i) {
        const DisplayRecord& d = displays[i];
        std::string name = d.name;
        if (d.width != 0 && d.height != 0) {
            name += " \xc2\xb7 " + std::to_string(d.width) + "\xc3\x97" + std::to_string(d.height);
        }
        if (!labels[i].empty()) {
            name += " \xc2\xb7 " + labels[i];
        }
        const bool current = saved_id ? *saved_id == d.id : d.primary;
        if (current) {
            out.current = d.id;
            marked = true;
        }
        out.targets.push_back(json::Object{{"current", current},
                                           {"display", d.name},
                                           {"group", "displays"},
                                           {"height", d.height},
                                           {"id", d.id},
                                           {"name", name},
                                           {"position", labels[i]},
                                           {"primary", d.primary},
                                           {"width", d.width},
                                           {"x", d.x},
                                           {"y", d.y}});
    }
    if (marked) {
        return out;
    }
    if (saved_id) {
        out.targets.push_back(json::Object{{"current", true},
                                           {"group", "displays"},
                                           {"id", *saved_id},
                                           {"missing", true},
                                           {"name", *saved_id + " (not connected)"}});
        out.current = *saved_id;
    } else if (!out.targets.empty()) {
        (*out.targets.front().if_object())["current"] = true;
        out.current = displays.front().id;
    }
    return out;
}

}  // namespace tandra::capture
