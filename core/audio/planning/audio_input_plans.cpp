#include "audio/planning/audio_input_plans.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>

#include "base/clock.h"
#include "base/uuid.h"
#include "media/sound_lead.h"
#include "model/audio/audio_filter_params.h"
#include "model/audio/audio_placement_guess.h"
#include "model/audio/camera_audio.h"
#include "model/records/values/property_bag.h"
#include "model/sources/iso_recording.h"
#include "model/sources/node_settings.h"
#include "model/usage/unused_sources.h"

namespace tandra {
namespace {

inline constexpr double max_sync_delay_ms = 2000;

double flag(bool on) {
    return on ? 1.0 : 0.0;
}

// Each kind's numbers in the order its running filter reads them.
audio::FilterEntry filter_entry(const AudioFilterParams& params) {
    using namespace audio_filters;
    return std::visit(
        [](const auto& p) -> audio::FilterEntry {
            using P = std::decay_t<decltype(p)>;
            audio::FilterEntry entry;
            if constexpr (std::same_as<P, Gain>) {
                entry.kind = "gain";
                entry.settings = {p.db};
            } else if constexpr (std::same_as<P, NoiseGate>) {
                entry.kind = "noise_gate";
                entry.settings = {p.open_db, p.close_db, p.attack_ms, p.hold_ms, p.release_ms};
            } else if constexpr (std::same_as<P, NoiseSuppress>) {
                entry.kind = "noise_suppress";
            } else if constexpr (std::same_as<P, Compressor>) {
                entry.kind = "compressor";
                entry.settings = {p.ratio,      p.threshold_db, p.attack_ms,
                                  p.release_ms, p.makeup_db,    p.knee_db};
                if (p.sidechain) {
                    entry.sidechain_on = true;
                    entry.sidechain_id = p.sidechain->bytes;
                }
            } else if constexpr (std::same_as<P, Limiter>) {
                entry.kind = "limiter";
                entry.settings = {p.threshold_db, p.release_ms};
            } else if constexpr (std::same_as<P, Eq>) {
                entry.kind = "eq";
                entry.settings = {p.low_db, p.mid_db, p.high_db};
            } else if constexpr (std::same_as<P, ParametricEq>) {
                entry.kind = "parametric_eq";
                for (const EqBand& band : p.bands) {
                    entry.settings.insert(entry.settings.end(),
                                          {band.frequency_hz, band.gain_db, band.q,
                                           static_cast<double>(band.kind), flag(band.enabled)});
                }
            } else {
                entry.kind = "expander";
                entry.settings = {p.ratio,     p.threshold_db,
                                  p.attack_ms, p.release_ms,
                                  p.makeup_db, flag(p.detection == DetectionMode::rms)};
            }
            return entry;
        },
        params);
}

audio::MonitorMode monitor_mode(Monitor monitor) {
    switch (monitor) {
        case Monitor::monitor_only:
            return audio::MonitorMode::HeadphonesOnly;
        case Monitor::monitor_and_output:
            return audio::MonitorMode::HeadphonesAndStream;
        case Monitor::off:
            break;
    }
    return audio::MonitorMode::Off;
}

// A source no scene shows is still heard when it is recorded or sent on its own.
bool heard_alone(const Source& source) {
    return iso_recording_settings(source).iso_record ||
           ndi_send_enabled(source.type_id, source.props) != NdiSendMode::off;
}

uint32_t sync_delay_ms(double offset_seconds) {
    const double ms = std::round(offset_seconds * 1000.0);
    if (!(ms > 0)) {  // also not a number
        return 0;
    }
    return static_cast<uint32_t>(std::min(ms, max_sync_delay_ms));
}

}  // namespace

std::vector<audio::FilterEntry> audio_filter_chain(const std::vector<Filter>& filters) {
    std::vector<audio::FilterEntry> chain;
    for (const Filter& filter : filters) {
        if (!filter.enabled) {
            continue;
        }
        if (std::optional<AudioFilterParams> params = audio_filter_params(filter)) {
            chain.push_back(filter_entry(*params));
        }
    }
    return chain;
}

audio::InputPlan source_input_plan(const Source& source, const AudioSettings& settings,
                                   audio::InputKind kind) {
    audio::InputPlan plan;
    plan.id = uuid_text(source.id);
    plan.name = std::string(source.name.text());
    plan.filters = audio_filter_chain(source.filters);
    plan.kind = std::move(kind);
    if (settings.monitor_sends) {
        plan.bus_sends_set = true;
        plan.bus_sends = *settings.monitor_sends;
    }
    // A gain too large for a float converts to the engine's cap, never to the infinity the
    // engine would take as silence.
    plan.gain = settings.gain_db
                    ? std::min(std::pow(10.0f, *settings.gain_db / 20.0f), audio::max_input_gain)
                    : 0.0f;
    plan.pan = settings.pan;
    plan.tracks = settings.tracks;
    plan.sync_delay_ms = sync_delay_ms(settings.sync_offset);
    plan.muted = settings.muted;
    plan.mono = settings.mono;
    plan.monitor = monitor_mode(settings.monitor);
    plan.monitor_follows_air = settings.monitor_when == MonitorWhen::on_air;
    // The engine keeps every number within what the mixer can take.
    return audio::sanitized_plan(std::move(plan));
}

audio::InputKind source_sound_kind(const Source& source) {
    if (source.type_id == "tandra.audio_input" || source.type_id == "tandra.audio_output") {
        std::optional<std::string_view> device = text_property(source.props, "device");
        std::string reference = device && *device != "default" ? std::string(*device) : "";
        return audio::input_kind::Device{std::move(reference)};
    }
    return pushed_sound_of(source);
}

audio::input_kind::Pushed pushed_sound_of(const Source& source) {
    audio::input_kind::Pushed pushed;
    if (source.type_id == "tandra.media") {
        pushed.ahead_ms = file_sound_lead_ms;
    }
    return pushed;
}

bool may_feed_the_mixer(const Source& source) {
    const std::string& type = source.type_id;
    // A file or page a check found silent is left out; one the user marked silent is still
    // mixed (the mark only hides it from the channel list).
    if (type == "tandra.media" || type == "tandra.web" || type == "tandra.browser") {
        return !std::holds_alternative<audio_presences::DetectedSilent>(source.audio_presence);
    }
    if (type == "tandra.ndi") {
        // The sender's sound is taken unless the source turns it off ("audio" false; any other
        // value, or none, leaves it on).
        const std::optional<bool> on = switch_property(source.props, "audio");
        return on.value_or(true);
    }
    if (type == "tandra.chat") {
        return chat_has_alert_sound(source);  // its only sound
    }
    if (type == "tandra.camera") {
        return camera_audio_device(source);  // without sound of its own to mix it is no input
    }
    return true;
}

std::optional<InputCandidate> input_candidate(const Shared<Source>& record) {
    const Source& source = *record;
    if (!source.audio || !may_feed_the_mixer(source)) {
        return std::nullopt;
    }
    return InputCandidate{record, heard_alone(source)};
}

std::vector<audio::InputPlan> plan_source_inputs(const ModelState& state,
                                                 const OnAirTracking& tracking,
                                                 const OnAirCycle& cycle,
                                                 const SoundKindOf& kind_of,
                                                 bool headphones_on_air,
                                                 const SplitOutputNumber& split_outputs) {
    std::map<Uuid, InputCandidate> candidates;
    for (const auto& [id, record] : state.sources) {
        if (std::optional<InputCandidate> candidate = input_candidate(record)) {
            candidates.emplace_hint(candidates.end(), id, std::move(*candidate));
        }
    }
    const std::map<Uuid, Uuid> owners = source_owners(state);
    return plan_source_inputs(state, InputSources{candidates, owners}, tracking, cycle, kind_of,
                              headphones_on_air, split_outputs);
}

std::vector<audio::InputPlan> plan_source_inputs(
    const ModelState& state, const InputSources& sources, const OnAirTracking& tracking,
    const OnAirCycle& cycle, const SoundKindOf& kind_of, bool headphones_on_air,
    const SplitOutputNumber& split_outputs) {
    // The scenes' uses are worked out only when some candidate depends on them.
    std::optional<std::set<Uuid>> used;
    std::vector<audio::InputPlan> plans;
    for (const auto& [id, candidate] : sources.candidates) {
        if (!candidate.heard_alone) {
            if (!used) {
                used = used_source_ids(state, sources.owners);
            }
            if (!used->contains(id)) {
                continue;
            }
        }
        const Shared<Source>& source = candidate.record;
        audio::InputKind kind;
        if (source->type_id == "tandra.split_row") {
            std::optional<audio::input_kind::SplitRow> row =
                split_row_audio(SplitRowContext{state, split_outputs}, *source);
            if (!row) {
                continue;  // no output of a running split to take
            }
            kind = std::move(*row);
        } else {
            kind = kind_of(*source);
        }
        audio::InputPlan plan = source_input_plan(*source, *source->audio, std::move(kind));
        plan.on_air = cycle.on_air.contains(id);
        plan.on_air_fade_ms = on_air_fade_of(tracking, cycle, id);
        if (const auto level = cycle.transition_levels.find(id);
            level != cycle.transition_levels.end()) {
            plan.on_air = level->second.level > 0;
            plan.on_air_level = level->second.level;
            plan.on_air_fade_ms = level->second.fade_ms;
        }
        if (headphones_on_air && source->audio->monitor_when == MonitorWhen::setting) {
            plan.monitor_follows_air = true;
        }
        plans.push_back(std::move(plan));
    }
    return plans;
}

std::vector<audio::InputPlan> plan_source_inputs(const ModelState& state,
                                                 const SoundKindOf& kind_of,
                                                 bool headphones_on_air) {
    OnAirTracking tracking;
    const OnAirCycle cycle =
        track_on_air(tracking, state, std::max<int64_t>(system_clock().unix_ms(), 0));
    return plan_source_inputs(state, tracking, cycle, kind_of, headphones_on_air);
}

}  // namespace tandra
