#include "model/audio/audio_input_pairing.h"

#include <algorithm>
#include <array>
#include <limits>
#include <set>

#include "base/unicode.h"
#include "model/devices/device_candidates.h"
#include "model/devices/device_text.h"

namespace tandra {
namespace {

constexpr uint32_t neutral_part = 10;

struct JackKind {
    std::string_view guid;  // normalized: no braces, lower case
    uint32_t points;
    std::string_view name;
};

// The Windows kernel-streaming node types of a device's inputs.
constexpr std::array<JackKind, 6> known_jacks{{
    {"d1b9cc2a-f519-417f-91c9-55fa65481001", 40, "HDMI"},
    {"e47e4031-3ea6-418d-8f9b-b73843ccba97", 40, "DisplayPort"},
    {"dff21fe2-f70f-11d0-b917-00a0c9223196", 30, "digital"},
    {"dff21fe5-f70f-11d0-b917-00a0c9223196", 30, "S/PDIF"},
    {"dff21fe3-f70f-11d0-b917-00a0c9223196", 20, "line"},
    {"dff21fe1-f70f-11d0-b917-00a0c9223196", 20, "analog"},
}};
// Every node type of the microphone family begins so.
constexpr JackKind microphone_jack{"dff21be", 5, "microphone"};

std::optional<JackKind> jack_kind(std::string_view normalized) {
    if (normalized.size() == 36) {
        for (const JackKind& kind : known_jacks) {
            if (normalized == kind.guid) {
                return kind;
            }
        }
    }
    if (normalized.starts_with(microphone_jack.guid)) {
        return microphone_jack;
    }
    return std::nullopt;
}

uint32_t jack_part(const std::optional<std::string>& jack) {
    if (!jack) {
        return neutral_part;
    }
    const std::optional<JackKind> kind = jack_kind(normalized_id(*jack));
    return kind ? kind->points : neutral_part;
}

uint32_t form_factor_part(std::optional<uint32_t> form_factor) {
    if (!form_factor) {
        return neutral_part;
    }
    // By form factor number: 2 line level, 7 pass-through, 8 S/PDIF and 9 display audio are
    // signal inputs; 4 is a microphone; 10 is unknown; headphones, headsets, handsets and every
    // number outside the list (speakers...) are no capture card's input.
    constexpr std::array<uint32_t, 11> parts{0, 0, 20, 0, 5, 0, 0, 30, 30, 40, 10};
    return *form_factor < parts.size() ? parts[*form_factor] : 0;
}

uint32_t form_part(const std::optional<std::string>& form) {
    if (!form) {
        return neutral_part;
    }
    if (*form == "tv" || *form == "video" || *form == "webcam") {
        return 20;
    }
    if (*form == "headset" || *form == "handset" || *form == "microphone") {
        return 5;
    }
    return neutral_part;
}

uint32_t instance_part(const std::optional<std::string>& instance) {
    if (!instance) {
        return neutral_part;
    }
    std::string lowered = *instance;
    for (char& c : lowered) {
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    const auto has = [&](std::string_view word) { return lowered.find(word) != std::string::npos; };
    if (has("hdmi")) {
        return 40;
    }
    if (has("iec958") || has("digital")) {
        return 30;
    }
    if (has("analog") || has("stereo") || has("mono")) {
        return 20;
    }
    return neutral_part;
}

// Candidates from more than one physical device (by normalized container, an absent container
// counting as one device of its own) are no pairing: the name alone cannot tell them apart.
bool one_physical_device(std::span<const AudioEndpointEntry> entries,
                         const std::vector<size_t>& candidates) {
    auto containers = normalised_containers(entries, candidates, &AudioEndpointEntry::identity);
    if (!containers) {
        return false;
    }
    const std::set<std::optional<std::string>> distinct(containers->begin(), containers->end());
    return distinct.size() == 1;
}

}  // namespace

uint32_t audio_input_score(const AudioEndpointEntry& entry) {
    return jack_part(entry.traits.jack) + form_factor_part(entry.traits.form_factor) +
           form_part(entry.traits.form) + instance_part(entry.identity.instance);
}

bool audio_input_before(std::span<const AudioEndpointEntry> entries, size_t a, size_t b) {
    const AudioEndpointEntry& x = entries[a];
    const AudioEndpointEntry& y = entries[b];
    const uint32_t score_x = audio_input_score(x);
    const uint32_t score_y = audio_input_score(y);
    if (score_x != score_y) {
        return score_x > score_y;
    }
    constexpr uint32_t no_order = std::numeric_limits<uint32_t>::max();
    const uint32_t order_x = x.traits.order.value_or(no_order);
    const uint32_t order_y = y.traits.order.value_or(no_order);
    if (order_x != order_y) {
        return order_x < order_y;
    }
    if (x.traits.is_default != y.traits.is_default) {
        return x.traits.is_default;
    }
    // std::string compares its bytes as unsigned char.
    return x.identity.id < y.identity.id;
}

std::optional<size_t> pick_best_audio_input(std::span<const AudioEndpointEntry> entries,
                                            std::vector<size_t> candidates) {
    std::erase_if(candidates, [&](size_t index) { return index >= entries.size(); });
    // The first of the least elements: what a stable sort would put first.
    auto best = std::ranges::min_element(
        candidates, [&](size_t a, size_t b) { return audio_input_before(entries, a, b); });
    return best != candidates.end() ? std::optional(*best) : std::nullopt;
}

PairingOutcome pair_camera_audio(const DeviceIdentity& camera,
                                 std::span<const AudioEndpointEntry> entries) {
    const bool has_container = camera.container && !trim_white_space(*camera.container).empty();
    const PairingKind fallback =
        has_container ? PairingKind::NothingInContainer : PairingKind::NoContainer;
    if (has_container) {
        std::vector<size_t> in_container =
            inputs_in_camera_container(entries, *camera.container, &AudioEndpointEntry::identity);
        if (std::optional<size_t> best = pick_best_audio_input(entries, std::move(in_container))) {
            return {PairingKind::ByContainer, best};
        }
    }
    std::vector<size_t> by_name =
        inputs_named_like_camera(entries, camera, &AudioEndpointEntry::identity);
    if (!by_name.empty() && one_physical_device(entries, by_name)) {
        if (std::optional<size_t> best = pick_best_audio_input(entries, std::move(by_name))) {
            return {PairingKind::ByName, best};
        }
    }
    return {fallback, std::nullopt};
}

std::string jack_kind_name(std::string_view jack) {
    const std::string_view trimmed = trim_white_space(jack);
    const std::string normalized = normalized_id(trimmed);
    if (!normalized.empty()) {
        if (std::optional<JackKind> kind = jack_kind(normalized)) {
            return std::string(kind->name);
        }
    }
    return std::string(trimmed);
}

std::string describe_audio_input(const AudioEndpointEntry& entry) {
    const EndpointTraits& traits = entry.traits;
    std::string out = "\"" + entry.identity.name + "\" (in ";
    out += entry.identity.container ? *entry.identity.container : "no container";
    if (traits.form_factor) {
        out += ", form factor " + std::to_string(*traits.form_factor);
    }
    if (traits.jack) {
        out += ", jack " + jack_kind_name(*traits.jack);
    }
    if (traits.order) {
        out += ", pin " + std::to_string(*traits.order);
    }
    if (traits.form) {
        out += ", " + *traits.form;
    }
    if (traits.is_default) {
        out += ", default";
    }
    out += ")";
    return out;
}

}  // namespace tandra
