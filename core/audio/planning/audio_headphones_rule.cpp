#include "audio/planning/audio_headphones_rule.h"

#include <algorithm>
#include <string_view>
#include <variant>

#include "base/uuid.h"

namespace tandra {
namespace {

inline constexpr std::string_view monitor_suffix = ".monitor";

bool is_output_source(const ModelState& state, std::string_view id) {
    const std::optional<Uuid> source_id = parse_uuid_opt(id);
    const Shared<Source>* source = source_id ? state.sources.find(*source_id) : nullptr;
    return source != nullptr && (*source)->type_id == "tandra.audio_output";
}

}  // namespace

std::vector<std::string> desktop_audio_devices(const std::vector<audio::InputPlan>& plans,
                                               const ModelState& state) {
    std::vector<std::string> devices;
    for (const audio::InputPlan& plan : plans) {
        const auto* device = std::get_if<audio::input_kind::Device>(&plan.kind);
        if (device == nullptr || device->reference.empty() || plan.muted || plan.tracks == 0 ||
            plan.monitor == audio::MonitorMode::HeadphonesOnly ||
            !is_output_source(state, plan.id)) {
            continue;
        }
        devices.push_back(device->reference);
    }
    return devices;
}

bool cues_on_stream_risk(const std::optional<std::string>& headphones,
                         const std::optional<std::string>& default_output,
                         const std::vector<audio::InputPlan>& plans, const ModelState& state) {
    if (!headphones) {
        return false;
    }
    const std::optional<std::string> played = headphones->empty() ? default_output : headphones;
    if (!played) {
        return false;
    }
    return std::ranges::any_of(desktop_audio_devices(plans, state), [&](std::string_view device) {
        if (device.ends_with(monitor_suffix)) {
            device.remove_suffix(monitor_suffix.size());
        }
        return device == *played;
    });
}

}  // namespace tandra
