#include "control/compat/input_requests.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "base/uuid.h"
#include "control/codec/references.h"
#include "control/compat/fields.h"
#include "json/number_value.h"
#include "model/commands/commands_audio.h"
#include "model/commands/commands_sources.h"
#include "model/sources/media_speed.h"
#include "model/state/model_queries.h"

namespace tandra::control::compat {

namespace {

using Pair2 = std::pair<double, double>;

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
                      const RunNative& run, const ApplyEdit& edit) {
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
    std::optional<float> gain;
    if (data.find("inputVolumeMul") != nullptr) {
        auto multiplier = number_field(data, "inputVolumeMul", 0, 20);
        if (!multiplier) {
            return std::unexpected(multiplier.error());
        }
        if (*multiplier != 0) {
            const double db = 20 * std::log10(*multiplier);
            if (db < -100) {
                return failed(402, "Native gain cannot represent a nonzero volume below -100 dB");
            }
            gain = static_cast<float>(db);
        }
    } else {
        auto db = number_field(data, "inputVolumeDb", -100, 26);
        if (!db) {
            return std::unexpected(db.error());
        }
        gain = static_cast<float>(*db);
    }
    std::vector<Command> commands;
    commands.emplace_back(commands::SetAudio{source.id, audio_fields::GainDb{gain}});
    return edit(std::move(commands));
}

enum class Conversion : uint8_t { text, path, url, pixels, boolean, color, size_width, size_height, percent };

struct SettingRow {
    std::string_view type;
    std::string_view key;       // the other studio's
    std::string_view property;  // ours
    Conversion conversion;
};

constexpr SettingRow setting_rows[] = {
    {"tandra.text", "text", "text", Conversion::text},
    {"tandra.image", "file", "file", Conversion::path},
    {"tandra.color", "color", "color", Conversion::color},
    {"tandra.color", "width", "size", Conversion::size_width},
    {"tandra.color", "height", "size", Conversion::size_height},
    {"tandra.media", "local_file", "file", Conversion::path},
    {"tandra.media", "speed_percent", "speed", Conversion::percent},
    {"tandra.browser", "url", "url", Conversion::url},
    {"tandra.browser", "css", "css", Conversion::text},
    {"tandra.browser", "width", "width", Conversion::pixels},
    {"tandra.browser", "height", "height", Conversion::pixels},
    {"tandra.browser", "restart_when_active", "refresh_when_shown", Conversion::boolean},
    {"tandra.input_overlay", "io.overlay_image", "texture", Conversion::path},
    {"tandra.input_overlay", "io.layout_file", "config", Conversion::path},
};

bool mapped_type(std::string_view type) {
    return std::any_of(std::begin(setting_rows), std::end(setting_rows),
                       [&](const SettingRow& row) { return row.type == type; });
}

uint64_t rounded(double value) {
    return static_cast<uint64_t>(std::clamp(std::round(value), 0.0, 4294967295.0));
}

// The property as the other studio's JSON: a switch, a whole number or a text.
std::optional<json::Value> property_json(const Source& source, std::string_view key) {
    const Value* value = find_property(source.props, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (const auto* flag = std::get_if<bool>(value)) {
        return json::Value(*flag);
    }
    if (const auto* whole = std::get_if<int64_t>(value)) {
        return json::Value(*whole);
    }
    if (const auto* text = std::get_if<PropertyText>(value)) {
        return json::Value(text->text);
    }
    if (const auto* path = std::get_if<PropertyPath>(value)) {
        return json::Value(path->text);
    }
    if (const auto* url = std::get_if<PropertyUrl>(value)) {
        return json::Value(url->text);
    }
    return std::nullopt;
}

bool fits(Conversion conversion, const json::Value& value) {
    switch (conversion) {
    case Conversion::pixels:
        return value.is_number();
    case Conversion::boolean:
        return value.if_bool() != nullptr;
    default:
        return value.is_string();
    }
}

std::expected<Pair2, Failure> color_size(const ModelState& state, const Source& source) {
    const Canvas* main = main_canvas(state);
    if (main == nullptr) {
        return std::unexpected(Failure{207, "No canvas"});
    }
    if (const auto* pair = property_if<ValueKind::vec2>(source.props, "size")) {
        return *pair;
    }
    return Pair2{static_cast<double>(main->resolution.width) / main->resolution.height, 1.0};
}

Outcome get_input_settings(const ModelState& state, const Source& source) {
    json::Object settings;
    if (source.type_id == "tandra.color") {
        const Rgba* color = property_if<ValueKind::color>(source.props, "color");
        const Rgba white{1, 1, 1, 1};
        const Rgba& c = color != nullptr ? *color : white;
        const auto channel = [](float value) -> uint64_t {
            return value > 1 ? 255 : static_cast<uint64_t>(std::round(std::max(0.0f, value) * 255.0));
        };
        auto size = color_size(state, source);
        if (!size) {
            return std::unexpected(size.error());
        }
        const double height = main_canvas(state)->resolution.height;
        settings = {{"color", channel(c.r) + channel(c.g) * 256 + channel(c.b) * 65536 +
                                  channel(c.a) * 16777216},
                    {"height", rounded(size->second * height)},
                    {"width", rounded(size->first * height)}};
    } else {
        const json::Value* kept = nullptr;
        if (const auto* opaque = property_if<ValueKind::opaque>(source.props, "obs_settings")) {
            kept = &opaque->value;
        }
        for (const SettingRow& row : setting_rows) {
            if (row.type != source.type_id || row.key == "url") {
                continue;
            }
            if (row.conversion == Conversion::percent) {
                const double factor = media_speed_factor(source.props.values);
                if (factor != 1) {
                    settings.emplace(std::string(row.key), static_cast<uint64_t>(std::round(factor * 100)));
                }
                continue;
            }
            std::optional<json::Value> value = property_json(source, row.property);
            if (!value && kept != nullptr) {
                if (const json::Value* member = kept->find(row.key)) {
                    value = *member;
                }
            }
            if (value && fits(row.conversion, *value)) {
                settings.emplace(std::string(row.key), std::move(*value));
            }
        }
        if (source.type_id == "tandra.media") {
            settings.emplace("is_local_file", true);
        }
    }
    return json::Value(json::Object{{"inputKind", input_kind(source)}, {"inputSettings", std::move(settings)}});
}

// Every check of a settings change first, then the commands as one edit.
Outcome set_input_settings(const ModelState& state, const Source& source, const json::Value& data,
                           const ApplyEdit& edit) {
    auto given = field(data, "inputSettings");
    if (!given) {
        return std::unexpected(given.error());
    }
    if (!(*given)->is_object()) {
        return failed(401, "inputSettings must be an object");
    }
    const json::Value& settings = **given;
    bool overlay = true;
    if (data.find("overlay") != nullptr) {
        auto flag = bool_field(data, "overlay");
        if (!flag) {
            return std::unexpected(flag.error());
        }
        overlay = *flag;
    }
    std::vector<Command> commands;
    const auto set = [&](std::string_view key, std::optional<Value> value) {
        commands.emplace_back(commands::SetProperty{source.id, std::string(key), std::move(value)});
    };
    std::optional<Pair2> size;
    bool size_given = false;
    const auto pending_size = [&]() -> std::expected<Pair2*, Failure> {
        if (!size) {
            const Canvas* main = main_canvas(state);
            if (main == nullptr) {
                return std::unexpected(Failure{207, "No canvas"});
            }
            const auto* stored = property_if<ValueKind::vec2>(source.props, "size");
            size = overlay && stored != nullptr
                       ? *stored
                       : Pair2{static_cast<double>(main->resolution.width) / main->resolution.height, 1.0};
        }
        return &*size;
    };
    for (const SettingRow& row : setting_rows) {
        if (row.type != source.type_id) {
            continue;
        }
        const json::Value* value = settings.find(row.key);
        const bool size_row = row.conversion == Conversion::size_width || row.conversion == Conversion::size_height;
        if (value == nullptr) {
            if (!overlay && !size_row) {
                set(row.property, std::nullopt);
            }
            continue;
        }
        const std::string key(row.key);
        const auto* whole = std::get_if<uint64_t>(&value->data);
        const std::string* text = value->if_string();
        switch (row.conversion) {
        case Conversion::text:
        case Conversion::path:
        case Conversion::url:
            if (text == nullptr) {
                return failed(401, key + " must be a string");
            }
            set(row.property, row.conversion == Conversion::path  ? Value(PropertyPath{*text})
                              : row.conversion == Conversion::url ? Value(PropertyUrl{*text})
                                                                  : Value(PropertyText{*text}));
            break;
        case Conversion::boolean:
            if (value->if_bool() == nullptr) {
                return failed(401, key + " must be a boolean");
            }
            set(row.property, Value(*value->if_bool()));
            break;
        case Conversion::pixels:
        case Conversion::size_width:
        case Conversion::size_height: {
            if (whole == nullptr || *whole < 1 || *whole > 16384) {
                return failed(402, "Input dimension must be an integer from 1 to 16384");
            }
            if (row.conversion == Conversion::pixels) {
                set(row.property, Value(static_cast<int64_t>(*whole)));
                break;
            }
            auto pair = pending_size();
            if (!pair) {
                return std::unexpected(pair.error());
            }
            const double height = main_canvas(state)->resolution.height;
            (row.conversion == Conversion::size_width ? (*pair)->first : (*pair)->second) =
                static_cast<double>(*whole) / height;
            size_given = true;
            break;
        }
        case Conversion::color: {
            if (whole == nullptr || *whole > 4294967295u) {
                return failed(402, "color must be a 32-bit unsigned integer");
            }
            const auto byte = [&](int shift) { return static_cast<float>((*whole >> shift) & 0xff) / 255.0f; };
            set(row.property, Value(Rgba{byte(0), byte(8), byte(16), byte(24)}));
            break;
        }
        case Conversion::percent: {
            const std::optional<double> percent = json::number_value(value);
            if (!percent || !(*percent >= 1 && *percent <= 400)) {
                return failed(402, "speed_percent must be a number from 1 to 400");
            }
            set(row.property, Value(std::clamp(*percent / 100, 0.25, 4.0)));
            break;
        }
        }
    }
    if (source.type_id == "tandra.color" && (!overlay || size_given)) {
        auto pair = pending_size();
        if (!pair) {
            return std::unexpected(pair.error());
        }
        set("size", Value(**pair));
    }
    if (!overlay) {
        if (const auto* kept = property_if<ValueKind::opaque>(source.props, "obs_settings")) {
            json::Value copy = kept->value;
            if (json::Object* members = copy.if_object()) {
                for (const SettingRow& row : setting_rows) {
                    if (row.type == source.type_id) {
                        members->erase(std::string(row.key));
                    }
                }
            }
            set("obs_settings", Value(PropertyOpaque{std::move(copy)}));
        }
    }
    if (commands.empty()) {
        return json::Value(json::Object{});
    }
    return edit(std::move(commands));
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
                                     const json::Value& data, const RunNative& run,
                                     const ApplyEdit& edit) {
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
    if (type == "GetInputSettings" || type == "SetInputSettings") {
        auto input = resolve_input(state, data);
        if (!input) {
            return std::unexpected(input.error());
        }
        if (!mapped_type((*input)->type_id)) {
            return failed(606, "Input settings have no lossless mapping for this kind");
        }
        return type == "GetInputSettings" ? get_input_settings(state, **input)
                                          : set_input_settings(state, **input, data, edit);
    }
    if (type == "GetInputMute" || type == "SetInputMute" || type == "ToggleInputMute" ||
        type == "GetInputVolume" || type == "SetInputVolume") {
        return audio_request(state, type, data, run, edit);
    }
    return std::nullopt;
}

}  // namespace tandra::control::compat
