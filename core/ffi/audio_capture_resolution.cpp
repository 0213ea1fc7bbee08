#include "ffi/audio_capture_resolution.h"

#include <expected>
#include <string_view>
#include <variant>
#include <vector>

#include "audio/device_reference.h"
#include "model/records/property_bag.h"

namespace tandra {
namespace {

bool follows_default(std::string_view reference) {
    return reference.empty() || reference == "default";
}

audio::InputKind problem(std::string reason) {
    return audio::input_kind::CaptureProblem{std::move(reason)};
}

}  // namespace

audio::InputKind DeviceResolutionCache::resolve_audio_source_capture(const Source& source,
                                                                     Clock::time_point now) {
    const std::optional<std::string_view> device = text_property(source.props, "device");
    const std::string reference = device ? std::string(*device) : std::string();
    const bool output = source.type_id == "tandra.audio_output";
    if (!host_) {
        return audio::input_kind::Device{follows_default(reference) ? "" : reference};
    }

    const auto key = std::make_pair(source.id, reference);
    if (auto found = entries_.find(key); found != entries_.end()) {
        const bool problem_kept =
            std::holds_alternative<audio::input_kind::CaptureProblem>(found->second.kind) &&
            now - found->second.stored < capture_problem_retry;
        if (problem_kept ||
            !std::holds_alternative<audio::input_kind::CaptureProblem>(found->second.kind)) {
            return found->second.kind;
        }
    }

    Entry entry{audio::input_kind::Device{""}, now, std::nullopt};
    if (follows_default(reference)) {
        if (output) {
            auto desktop = audio::desktop_audio_output(*host_);
            if (desktop) {
                entry.kind = audio::input_kind::Device{desktop->id};
                entry.default_output = desktop->id;
            } else {
                entry.kind = problem(desktop.error().message);
            }
        }
    } else {
        auto resolved =
            audio::resolve_audio_device_reference(host_->list_devices(), reference, !output);
        if (!resolved) {
            entry.kind = problem(resolved.error().message);
        } else if (!*resolved) {
            entry.kind = problem("the device it used (" + reference + ") isn't connected");
        } else {
            entry.kind = audio::input_kind::Device{**resolved};
        }
    }
    audio::InputKind kind = entry.kind;
    entries_.insert_or_assign(key, std::move(entry));
    return kind;
}

void DeviceResolutionCache::forget_default_references() {
    std::erase_if(entries_, [](const auto& entry) { return follows_default(entry.first.second); });
}

}  // namespace tandra
