#include "control/compat/input_requests.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "base/uuid.h"
#include "control/codec/references.h"
#include "control/compat/fields.h"
#include "model/state/model_queries.h"

namespace tandra::control::compat {

namespace {

json::Value input_name(const ModelState& state, const Uuid& id) {
    if (std::optional<Name> name = obs_name(state, id)) {
        return json::Value(std::string(name->text()));
    }
    return json::Value();
}

// Every trailing "_v3" goes, then every trailing "_v2".
std::string unversioned(std::string kind) {
    for (std::string_view suffix : {"_v3", "_v2"}) {
        while (kind.ends_with(suffix)) {
            kind.resize(kind.size() - suffix.size());
        }
    }
    return kind;
}

json::Value finite_or_null(double value) {
    return std::isfinite(value) ? json::Value(value) : json::Value();
}

std::expected<const Source*, Failure> resolve_input(const ModelState& state, const json::Value& data) {
    const bool by_uuid = data.find("inputUuid") != nullptr;
    auto ref = string_field(data, by_uuid ? "inputUuid" : "inputName");
    if (!ref) {
        return std::unexpected(ref.error());
    }
    Resolved id = resolve_source_ref(state, *ref, false);
    if (!id) {
        return std::unexpected(Failure{600, id.error()});
    }
    const Shared<Source>* source = state.sources.find(*id);
    if (source == nullptr) {
        return std::unexpected(Failure{600, "no source \"" + *ref + "\""});
    }
    return source->get();
}

Outcome audio_request(const ModelState& state, std::string_view type, const json::Value& data,
                      const RunNative& run) {
    auto input = resolve_input(state, data);
    if (!input) {
        return std::unexpected(input.error());
    }
    const Source& source = **input;
    if (!source.audio) {
        return failed(602, "Input has no audio");
    }
    const AudioSettings& audio = *source.audio;
    const auto mute = [&](bool want) -> Outcome {
        auto ran = run("audio.mute", json::Object{{"input", uuid_text(source.id)},
                                                  {"mode", want ? "mute" : "unmute"}});
        if (!ran) {
            return ran;
        }
        if (type == "ToggleInputMute") {
            return json::Value(json::Object{{"inputMuted", want}});
        }
        return json::Value(json::Object{});
    };
    if (type == "GetInputMute") {
        return json::Value(json::Object{{"inputMuted", audio.muted}});
    }
    if (type == "SetInputMute") {
        auto want = bool_field(data, "inputMuted");
        if (!want) {
            return std::unexpected(want.error());
        }
        return mute(*want);
    }
    if (type == "ToggleInputMute") {
        return mute(!audio.muted);
    }
    if (type == "GetInputVolume") {
        if (!audio.gain_db) {
            return json::Value(json::Object{{"inputVolumeDb", -100.0}, {"inputVolumeMul", 0.0}});
        }
        const double gain = *audio.gain_db;
        return json::Value(json::Object{{"inputVolumeDb", finite_or_null(gain)},
                                        {"inputVolumeMul", finite_or_null(std::pow(10.0, gain / 20))}});
    }
    // SetInputVolume: every check first, then the one write.
    if (data.find("inputVolumeMul") != nullptr && data.find("inputVolumeDb") != nullptr) {
        return failed(404, "Specify one volume field");
    }
    if (data.find("inputVolumeMul") != nullptr) {
        auto multiplier = number_field(data, "inputVolumeMul", 0, 20);
        if (!multiplier) {
            return std::unexpected(multiplier.error());
        }
        if (*multiplier != 0 && 20 * std::log10(*multiplier) < -100) {
            return failed(402, "Native gain cannot represent a nonzero volume below -100 dB");
        }
    } else if (auto gain = number_field(data, "inputVolumeDb", -100, 26); !gain) {
        return std::unexpected(gain.error());
    }
    return failed(703, "Studio can't apply edits from remote control yet");
}

}  // namespace

std::string input_kind(const Source& source) {
    if (const PropertyText* kept = property_if<ValueKind::text>(source.props, "obs_id")) {
        return kept->text;
    }
    static const std::pair<std::string_view, std::string_view> kinds[] = {
        {"tandra.text", "text_gdiplus_v3"},
        {"tandra.image", "image_source"},
        {"tandra.color", "color_source_v3"},
        {"tandra.media", "ffmpeg_source"},
        {"tandra.camera", "dshow_input"},
        {"tandra.browser", "browser_source"},
        {"tandra.audio_input", "wasapi_input_capture"},
        {"tandra.audio_output", "wasapi_output_capture"},
        {"tandra.game_capture", "game_capture"},
        {"tandra.input_overlay", "input-overlay"},
        {"tandra.window_capture", "window_capture"},
        {"tandra.display_capture", "monitor_capture"},
    };
    for (const auto& [type, kind] : kinds) {
        if (source.type_id == type) {
            return std::string(kind);
        }
    }
    return source.type_id;
}

std::optional<Outcome> input_request(const ModelState& state, std::string_view type,
                                     const json::Value& data, const RunNative& run) {
    if (type == "GetInputKindList") {
        bool plain = false;
        if (data.find("unversioned") != nullptr) {
            auto given = bool_field(data, "unversioned");
            if (!given) {
                return std::unexpected(given.error());
            }
            plain = *given;
        }
        std::set<std::string> kinds;
        for (const auto& [id, source] : state.sources) {
            if (source->owner) {
                continue;  // a part of another node, never an input of its own
            }
            const std::string kind = input_kind(*source);
            kinds.insert(plain ? unversioned(kind) : kind);
        }
        json::Array out(kinds.begin(), kinds.end());
        return json::Value(json::Object{{"inputKinds", std::move(out)}});
    }
    if (type == "GetInputList") {
        std::optional<std::string> wanted;
        if (data.find("inputKind") != nullptr) {
            auto given = string_field(data, "inputKind");
            if (!given) {
                return std::unexpected(given.error());
            }
            wanted = *given;
        }
        json::Array inputs;
        for (const auto& [id, source] : state.sources) {
            if (source->owner) {
                continue;
            }
            const std::string kind = input_kind(*source);
            if (wanted && kind != *wanted) {
                continue;
            }
            inputs.emplace_back(json::Object{{"inputKind", kind},
                                             {"inputName", input_name(state, id)},
                                             {"inputUuid", uuid_text(id)},
                                             {"unversionedInputKind", unversioned(kind)}});
        }
        return json::Value(json::Object{{"inputs", std::move(inputs)}});
    }
    if (type == "GetInputMute" || type == "SetInputMute" || type == "ToggleInputMute" ||
        type == "GetInputVolume" || type == "SetInputVolume") {
        return audio_request(state, type, data, run);
    }
    return std::nullopt;
}

}  // namespace tandra::control::compat
