#include "answers/keyed_answers.h"

#include <cmath>

namespace tandra {

json::Value bundle_canvas_entry(const BundleCanvas& canvas) {
    json::Object fps;
    fps.emplace("num", canvas.fps_num);
    fps.emplace("den", canvas.fps_den);
    json::Object out;
    out.emplace("role", canvas.vertical ? "vertical" : "main");
    out.emplace("resolution", json::Array{canvas.width, canvas.height});
    out.emplace("fps", std::move(fps));
    out.emplace("show", !canvas.hidden);
    return json::Value(std::move(out));
}

json::Value object_of_pairs(std::vector<std::pair<std::string, json::Value>> pairs) {
    json::Object out;
    for (auto& [key, value] : pairs) {
        out.insert_or_assign(std::move(key), std::move(value));
    }
    return json::Value(std::move(out));
}

std::vector<std::pair<std::string, json::Value>> states_by_source(
    const std::map<Uuid, std::optional<json::Value>>& states) {
    std::vector<std::pair<std::string, json::Value>> out;
    for (const auto& [id, state] : states) {
        if (state) {
            out.emplace_back(uuid_text(id), *state);
        }
    }
    return out;
}

std::vector<std::pair<std::string, json::Value>> picked_members(
    const json::Value& object, std::span<const std::string> wanted) {
    std::vector<std::pair<std::string, json::Value>> out;
    for (const std::string& key : wanted) {
        if (const json::Value* member = object.find(key)) {
            out.emplace_back(key, *member);
        }
    }
    return out;
}

std::map<std::string, float> source_level_map(std::span<const MeterEntry> meters) {
    std::map<std::string, float> out;
    for (const MeterEntry& meter : meters) {
        if (!meter.first && !meter.second) {
            continue;
        }
        float level = 0;
        if (meter.first && meter.second) {
            level = std::isnan(*meter.first) ? *meter.second : std::fmax(*meter.first, *meter.second);
        } else {
            level = meter.first ? *meter.first : *meter.second;
        }
        out.insert_or_assign(meter.key, level);
    }
    return out;
}

std::optional<std::string> split_label(
    std::span<const SplitRowSource> sources, const Uuid& source,
    const std::function<std::optional<uint32_t>(const SplitRowSource&)>& output_of) {
    for (const SplitRowSource& split : sources) {
        if (split.splits && *split.splits == source) {
            std::optional<uint32_t> output = output_of(split);
            return output ? split.name + " = output " + std::to_string(*output)
                          : split.name + " off";
        }
    }
    return std::nullopt;
}

}  // namespace tandra
