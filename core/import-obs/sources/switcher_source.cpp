#include "import-obs/sources/switcher_source.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "import-obs/obs_json.h"

namespace tandra {
namespace {

std::string_view order_word(const json::Value& settings, std::string_view key) {
    static constexpr std::array<std::string_view, 6> words{"none",  "next", "previous",
                                                           "first", "last", "random"};
    const std::optional<int64_t> value = obs_json::integer_member(settings, key, std::nullopt);
    return value && *value >= 0 && *value <= 5 ? words[static_cast<size_t>(*value)] : "next";
}

int64_t rounded(const json::Value& settings, std::string_view key, int64_t fallback) {
    const std::optional<double> value = obs_json::number_member(settings, key);
    if (!value || !std::isfinite(*value)) {
        return fallback;
    }
    return static_cast<int64_t>(std::clamp(std::round(*value), -9.0e18, 9.0e18));
}

}  // namespace

SwitcherReading read_switcher_settings(const json::Value& settings, std::string_view name,
                                       std::vector<std::string>& problems,
                                       PropertyMap& properties) {
    SwitcherReading reading;
    reading.start = std::max<int64_t>(
        obs_json::integer_member(settings, "current_index", 0).value_or(0), 0);
    if (const json::Value* list = obs_json::member(settings, "sources"); list && list->is_array()) {
        const json::Array& elements = *list->if_array();
        for (size_t i = 0; i < elements.size(); ++i) {
            const json::Value& element = elements[i];
            if (!element.is_object()) {
                continue;
            }
            if (obs_json::is_true(element, "hidden")) {
                if (static_cast<int64_t>(i) < reading.start) {
                    --reading.start;
                }
                continue;
            }
            const std::string value = obs_json::text_or(element, "value", "");
            if (!value.empty()) {
                reading.names.push_back(value);
            }
        }
    }

    std::string_view mode = "manual";
    std::string_view word = "next";
    if (obs_json::is_true(settings, "time_switch")) {
        mode = "timer";
        word = order_word(settings, "time_switch_to");
    } else if (obs_json::is_true(settings, "media_state_switch")) {
        mode = "media_end";
        word = order_word(settings, "media_state_switch_to");
        const std::optional<int64_t> state =
            obs_json::integer_member(settings, "media_switch_state", std::nullopt);
        if (state && *state != 5 && *state != 6) {
            problems.push_back(fmt::format(
                "\"{}\" switched when its video reached a state Studio doesn't watch for; it moves "
                "on when each one finishes",
                name));
        }
    }
    if (word == "none" || word == "first" || word == "last") {
        problems.push_back(fmt::format(
            "\"{}\" jumped to its {} source each time; in Studio it steps to the next one", name,
            word));
    }
    const std::string_view order = word == "previous" ? "previous"
                                   : word == "random" ? "random"
                                                      : "next";
    const auto put = [&](std::string_view key, Value value) {
        properties.insert_or_assign(std::string(key), std::move(value));
    };
    put("mode", Value(PropertyEnum{std::string(mode)}));
    put("order", Value(PropertyEnum{std::string(order)}));
    put("interval_ms", Value(rounded(settings, "time_switch_duration", 5000)));
    const int64_t last = reading.names.empty() ? 0 : static_cast<int64_t>(reading.names.size()) - 1;
    reading.start = std::min(reading.start, last);
    put("start", Value(reading.start));

    const std::string transition = obs_json::text_or(settings, "transition", "");
    if (!transition.empty() && transition != "fade_transition" && transition != "cut_transition") {
        problems.push_back(fmt::format(
            "\"{}\" changed with OBS's \"{}\" transition; in Studio it fades", name, transition));
    }
    put("transition", Value(PropertyEnum{transition.empty() || transition == "cut_transition"
                                             ? "cut"
                                             : "fade"}));
    put("transition_ms", Value(rounded(settings, "transition_duration", 1000)));
    if (mode == "manual") {
        problems.push_back(fmt::format(
            "\"{}\" was switched with hotkeys in OBS; in Studio it changes when you press Show "
            "next in its Inspector",
            name));
    }
    return reading;
}

}  // namespace tandra
