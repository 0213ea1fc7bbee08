#include "import-obs/scenes/obs_transitions.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <variant>

#include "base/unicode.h"
#include "import-obs/obs_json.h"

namespace tandra {
namespace {

using Locate = std::function<std::optional<std::string>(std::string_view)>;

const json::Value& settings_of(const json::Value& entry) {
    static const json::Value none{json::Object{}};
    const json::Value* settings = obs_json::object_member(entry, "settings");
    return settings != nullptr ? *settings : none;
}

Direction direction_of(const json::Value& settings) {
    const std::string text = obs_json::text_or(settings, "direction", "left");
    return text == "right" ? Direction::right
           : text == "up"  ? Direction::up
           : text == "down" ? Direction::down
                            : Direction::left;
}

Direction turned_round(Direction direction) {
    switch (direction) {
        case Direction::left: return Direction::right;
        case Direction::right: return Direction::left;
        case Direction::up: return Direction::down;
        case Direction::down: return Direction::up;
    }
    return Direction::left;
}

Curve curve_of(const json::Value& settings, std::string_view key) {
    const std::optional<int64_t> number = obs_json::integer_member(settings, key, std::nullopt);
    return number && *number >= 1 && *number <= 10 ? static_cast<Curve>(*number) : Curve::cubic;
}

Easing easing_of(const json::Value& settings, std::string_view mode_key,
                 std::string_view curve_key) {
    Easing easing{curve_of(settings, curve_key), EaseMode::in_out};
    const std::optional<int64_t> mode = obs_json::integer_member(settings, mode_key, std::nullopt);
    if (mode == 1) {
        easing.mode = EaseMode::in;
    } else if (mode == 2) {
        easing.mode = EaseMode::out;
    } else if (mode == 0) {
        easing.curve = Curve::linear;
    }
    return easing;
}

// The file name after the last folder separator, every trailing `ending` cut, lower-cased.
std::string file_key(std::string_view path, std::string_view ending) {
    const size_t slash = path.find_last_of("/\\");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    while (name.ends_with(ending)) {
        name.remove_suffix(ending.size());
    }
    return to_lower(name);
}

constexpr std::array<std::string_view, 10> shape_names{
    "Horizontal", "Vertical",           "DiagonalTopLeft",  "DiagonalTopRight", "Iris",
    "Clock",      "BarnDoorHorizontal", "BarnDoorVertical", "Box",              "Blinds"};

transition_kinds::LumaWipe luma_wipe(const std::string& name, const json::Value& settings,
                                     std::vector<std::string>& notes) {
    struct Row {
        std::string_view key;
        WipeShape shape;
        bool exact;
    };
    static constexpr auto rows = std::to_array<Row>({
        {"linear-h", WipeShape::horizontal, true},
        {"linear-v", WipeShape::vertical, true},
        {"linear-topleft", WipeShape::diagonal_top_left, true},
        {"linear-topright", WipeShape::diagonal_top_right, true},
        {"iris", WipeShape::iris, true},
        {"clock", WipeShape::clock, true},
        {"square", WipeShape::box, true},
        {"barndoor-h", WipeShape::barn_door_horizontal, true},
        {"barndoor-v", WipeShape::barn_door_vertical, true},
        {"blinds-h", WipeShape::blinds, true},
        {"fan", WipeShape::clock, false},
        {"circles", WipeShape::iris, false},
        {"curtain", WipeShape::barn_door_horizontal, false},
        {"stripes", WipeShape::blinds, false},
        {"strips-h", WipeShape::blinds, false},
        {"strips-v", WipeShape::vertical, false},
        {"zigzag-v", WipeShape::vertical, false},
        {"parallel-zigzag-v", WipeShape::vertical, false},
        {"box-topleft", WipeShape::box, false},
        {"box-botleft", WipeShape::box, false},
        {"box-topright", WipeShape::box, false},
        {"box-botright", WipeShape::box, false},
        {"barndoor-topleft", WipeShape::box, false},
        {"barndoor-botleft", WipeShape::box, false},
    });
    std::string picture = obs_json::text_or(settings, "luma_image", "");
    if (picture.empty()) {
        picture = "linear-h.png";
    }
    const std::string key = file_key(picture, ".png");
    const auto row = std::ranges::find(rows, std::string_view(key), &Row::key);
    const WipeShape shape = row != rows.end() ? row->shape : WipeShape::horizontal;
    if (row == rows.end() || !row->exact) {
        notes.push_back(fmt::format(
            "\"{}\" wiped with OBS's \"{}\" picture; Studio's built-in {} wipe is the nearest it has",
            name, picture, shape_names[static_cast<size_t>(shape)]));
    }
    transition_kinds::LumaWipe wipe;
    wipe.pattern = wipe_patterns::Builtin{shape};
    wipe.softness =
        std::clamp(obs_json::number_member(settings, "luma_softness").value_or(0.03), 0.0, 1.0);
    wipe.invert = obs_json::is_true(settings, "luma_invert");
    return wipe;
}

MoveSettings move(const std::string& name, const json::Value& settings,
                  std::vector<std::string>& notes) {
    std::vector<std::string> lost;
    MoveSettings out;
    out.enter = move_edge_from_obs(settings, lost, "position_in", "zoom_in", "transition_in",
                                   "easing_in", "easing_function_in", 6);
    out.exit = move_edge_from_obs(settings, lost, "position_out", "zoom_out", "transition_out",
                                  "easing_out", "easing_function_out", 10);
    const bool part = obs_json::is_true(settings, "name_part_match");
    const bool last_word = obs_json::is_true(settings, "name_last_word_match");
    if (part || last_word) {
        lost.emplace_back(
            "matching by part of a name or its last word (Studio matches names that differ only "
            "by their numbers)");
    }
    for (std::string_view key : {"curve_match", "curve_in", "curve_out"}) {
        if (const std::optional<double> curve = obs_json::number_member(settings, key);
            curve && *curve != 0) {
            lost.push_back(fmt::format("{} (a curved path; Studio glides straight)", key));
        }
    }
    if (!lost.empty()) {
        std::string joined;
        for (const std::string& note : lost) {
            joined += (joined.empty() ? "" : "; ") + note;
        }
        notes.push_back(fmt::format("\"{}\" (Move) came across without: {}", name, joined));
    }
    out.glide = easing_of(settings, "easing_match", "easing_function_match");
    out.match_names = obs_json::is_true(settings, "name_number_match") || part ||
                      last_word;
    return out;
}

std::string located(const std::string& owner, const std::string& path, const Locate& locate,
                    ImportReport& report) {
    if (std::optional<std::string> found = locate ? locate(path) : std::nullopt) {
        return *found;
    }
    report.missing_files.emplace_back(owner, path);
    return path;
}

// None when the stinger has no video.
std::optional<Stinger> stinger(const std::string& name, const json::Value& settings,
                               const Locate& locate, std::vector<std::string>& notes,
                               ImportReport& report) {
    const std::string path = obs_json::text_or(settings, "path", "");
    if (path.empty()) {
        return std::nullopt;
    }
    Stinger out;
    out.path = located(name, path, locate, report);
    uint64_t at = 0;
    if (const std::optional<uint64_t> whole = obs_json::unsigned_member(settings, "transition_point")) {
        at = *whole;
    } else if (const std::optional<double> point =
                   obs_json::number_member(settings, "transition_point");
               point && std::isfinite(*point) && *point > 0) {
        at = static_cast<uint64_t>(std::min(std::round(*point), 600000.0));
    }
    out.point.at = static_cast<uint32_t>(std::min<uint64_t>(at, 600000));
    out.point.unit = obs_json::integer_member(settings, "tp_type", std::nullopt) == 1
                         ? PointUnit::frames
                         : PointUnit::ms;
    if (obs_json::is_true(settings, "track_matte_enabled")) {
        int64_t layout = 0;
        if (const std::optional<int64_t> whole =
                obs_json::integer_member(settings, "track_matte_layout", std::nullopt)) {
            layout = *whole;
        } else if (const std::optional<double> number =
                       obs_json::number_member(settings, "track_matte_layout");
                   number && std::isfinite(*number) && std::abs(*number) < 1e15) {
            layout = static_cast<int64_t>(std::trunc(*number));
        }
        Matte matte;
        matte.invert = obs_json::is_true(settings, "invert_matte");
        bool kept = true;
        switch (layout) {
            case 1: matte.layout = matte_layouts::Stacked{}; break;
            case 2: {
                const std::string file(
                    trim_white_space(obs_json::text_or(settings, "track_matte_path", "")));
                if (file.empty()) {
                    kept = false;
                    notes.push_back(fmt::format(
                        "\"{}\" has a separate track matte turned on with no matte file; it "
                        "switches at its transition point instead",
                        name));
                } else {
                    matte.layout = matte_layouts::File{located(name, file, locate, report)};
                }
                break;
            }
            case 3: matte.layout = matte_layouts::Mask{}; break;
            default: matte.layout = matte_layouts::SideBySide{}; break;
        }
        if (kept) {
            out.matte = std::move(matte);
        }
    }
    out.audio = obs_json::integer_member(settings, "audio_fade_style", std::nullopt) == 1
                    ? StingerAudio::crossfade
                    : StingerAudio::fade_out_fade_in;
    out.monitor = obs_json::is_true(settings, "enable_monitoring");
    out.hide_switch = true;
    return out;
}

struct ShaderEffect {
    std::string_view key;
    Effect effect;
    std::string_view name;  // as the report line writes it
};
constexpr auto shader_effects = std::to_array<ShaderEffect>({
    {"pixelator", Effect::pixelate, "Pixelate"},
    {"spin-blur", Effect::spin_blur, "Spin blur"},
    {"luma-burn", Effect::luma_burn, "Luma burn"},
    {"sliding-bars", Effect::sliding_bars, "Sliding bars"},
    {"color-shift", Effect::color_shift, "Color shift"},
});

std::string stinger_description(const Stinger& s) {
    std::string text = fmt::format(
        "stinger, switching at {} {}, {}", s.point.at, s.point.unit == PointUnit::frames ? "frames" : "ms",
        s.audio == StingerAudio::crossfade ? "crossfading the sound" : "the sound fading out then in");
    if (s.matte) {
        std::string_view layout = "side by side";
        if (std::holds_alternative<matte_layouts::Stacked>(s.matte->layout)) {
            layout = "stacked";
        } else if (std::holds_alternative<matte_layouts::File>(s.matte->layout)) {
            layout = "separate file";
        } else if (std::holds_alternative<matte_layouts::Mask>(s.matte->layout)) {
            layout = "mask only";
        }
        text += fmt::format(", with its track matte ({}{})", layout,
                            s.matte->invert ? ", inverted" : "");
    }
    return text;
}

std::string describe(const TransitionKind& kind) {
    return std::visit(
        [](const auto& k) -> std::string {
            using K = std::decay_t<decltype(k)>;
            if constexpr (std::is_same_v<K, transition_kinds::Cut>) {
                return "cut";
            } else if constexpr (std::is_same_v<K, transition_kinds::Fade>) {
                return "fade";
            } else if constexpr (std::is_same_v<K, transition_kinds::FadeToColor>) {
                return "fade to color";
            } else if constexpr (std::is_same_v<K, transition_kinds::Slide>) {
                return "slide";
            } else if constexpr (std::is_same_v<K, transition_kinds::Swipe>) {
                return "swipe";
            } else if constexpr (std::is_same_v<K, transition_kinds::LumaWipe>) {
                return "luma wipe";
            } else if constexpr (std::is_same_v<K, MoveSettings>) {
                return "move";
            } else if constexpr (std::is_same_v<K, Stinger>) {
                return stinger_description(k);
            } else if constexpr (std::is_same_v<K, EffectSettings>) {
                for (const ShaderEffect& row : shader_effects) {
                    if (row.effect == k.effect) {
                        return to_lower(row.name);
                    }
                }
                return "effect";
            } else {
                return "transition";
            }
        },
        static_cast<const TransitionKindVariant&>(kind));
}

bool name_taken(const std::vector<Transition>& kept, std::string_view name) {
    const std::string lower = to_lower(name);
    return std::ranges::any_of(kept, [&](const Transition& t) {
        return t.name && to_lower(*t.name) == lower;
    });
}

}  // namespace

MoveEdge move_edge_from_obs(const json::Value& settings, std::vector<std::string>& notes,
                            std::string_view position_key, std::string_view zoom_key,
                            std::string_view transition_key, std::string_view easing_key,
                            std::string_view easing_function_key, int64_t default_position) {
    const int64_t position = obs_json::integer_member(settings, position_key, default_position)
                                 .value_or(default_position);
    const bool left = (position & 4) != 0;
    const bool right = (position & 8) != 0;
    const bool top = (position & 16) != 0;
    const bool bottom = (position & 32) != 0;
    MoveEdge edge;
    if ((position & (2 | 64)) != 0) {
        edge.from = left     ? MoveFrom::left
                    : right  ? MoveFrom::right
                    : top    ? MoveFrom::top
                    : bottom ? MoveFrom::bottom
                             : MoveFrom::in_place;
    } else {
        edge.from = (position & 1) != 0 ? MoveFrom::center : MoveFrom::in_place;
    }
    if ((left || right) && (top || bottom)) {
        notes.push_back(fmt::format("{} comes from a corner (Studio uses its side)", position_key));
    }
    edge.zoom = true;
    if (const json::Value* zoom = obs_json::member(settings, zoom_key)) {
        if (const bool* flag = zoom->if_bool()) {
            edge.zoom = *flag;
        } else if (const std::optional<double> amount = obs_json::number(zoom)) {
            edge.zoom = *amount < 100;
        }
    }
    const std::string transition = obs_json::text_or(settings, transition_key, "");
    edge.fade = to_lower(transition).find("fade") != std::string::npos;
    if (!transition.empty() && !edge.fade) {
        notes.push_back(fmt::format("{} \"{}\" (Studio fades or not)", transition_key, transition));
    }
    edge.easing = easing_of(settings, easing_key, easing_function_key);
    return edge;
}

ObsTransitions convert_obs_transitions(const json::Value& root, const Locate& locate_file,
                                       ImportReport& report) {
    ObsTransitions out;
    if (const std::optional<double> duration = obs_json::number_member(root, "transition_duration");
        duration && std::isfinite(*duration)) {
        const double whole = std::trunc(*duration);
        out.duration_ms = whole < 1 ? 300 : whole > 20000 ? 20000 : static_cast<uint32_t>(whole);
    }
    const json::Value* list = obs_json::member(root, "transitions");
    if (list == nullptr || !list->is_array()) {
        return out;
    }
    for (const json::Value& entry : *list->if_array()) {
        const std::string name(trim_white_space(obs_json::text_or(entry, "name", "")));
        if (!entry.is_object() || name.empty()) {
            continue;
        }
        const std::string id = obs_json::text_or(entry, "id", "");
        const json::Value& settings = settings_of(entry);
        std::optional<TransitionKind> kind;
        std::string reason = fmt::format("OBS transition type {} isn't in Studio yet", id);
        if (id == "cut_transition") {
            kind = transition_kinds::Cut{};
        } else if (id == "fade_transition") {
            kind = transition_kinds::Fade{};
        } else if (id == "fade_to_color_transition") {
            const uint32_t packed = static_cast<uint32_t>(
                obs_json::unsigned_member(settings, "color").value_or(4278190080u));
            const auto byte = [&](int shift) {
                return static_cast<float>((packed >> shift) & 0xff) / 255;
            };
            transition_kinds::FadeToColor fade;
            fade.color = Rgba{byte(0), byte(8), byte(16), byte(24)};
            fade.switch_point = std::clamp(
                obs_json::number_member(settings, "switch_point").value_or(50) / 100, 0.0, 1.0);
            kind = fade;
        } else if (id == "slide_transition") {
            kind = transition_kinds::Slide{direction_of(settings)};
        } else if (id == "swipe_transition") {
            const bool swipe_in = obs_json::is_true(settings, "swipe_in");
            const Direction direction = direction_of(settings);
            kind = transition_kinds::Swipe{swipe_in ? turned_round(direction) : direction,
                                           swipe_in};
        } else if (id == "wipe_transition") {
            kind = luma_wipe(name, settings, out.notes);
        } else if (id == "move_transition") {
            kind = move(name, settings, out.notes);
        } else if (id == "obs_stinger_transition") {
            if (std::optional<Stinger> made =
                    stinger(name, settings, locate_file, out.notes, report)) {
                kind = std::move(*made);
            } else {
                reason = "a stinger with no video file";
            }
        } else if (id == "obs-stream-effects-transition-shader" ||
                   id == "streamfx-transition-shader") {
            const std::string file = obs_json::text_or(settings, "Shader.Shader.File", "");
            const std::string key = file_key(file, ".effect");
            const auto row = std::ranges::find(shader_effects, std::string_view(key),
                                               &ShaderEffect::key);
            if (row == shader_effects.end()) {
                reason = fmt::format(
                    "StreamFX shader transition \"{}\" is an HLSL shader for OBS; Studio's custom "
                    "transitions are WGSL (Studio's own effects may be close)",
                    file.empty() ? "(none)" : file);
            } else {
                EffectSettings effect;
                effect.effect = row->effect;
                kind = effect;
                const json::Object& members = *settings.if_object();
                if (std::ranges::any_of(members, [](const auto& member) {
                        return member.first.starts_with("Shader.Parameters");
                    })) {
                    out.notes.push_back(fmt::format(
                        "\"{}\" (StreamFX {}) became Studio's {} effect, at its own settings "
                        "(StreamFX's shader settings don't carry over)",
                        name, key, row->name));
                }
            }
        }
        if (!kind) {
            report.transitions_left.push_back(fmt::format("\"{}\": {}", name, reason));
            continue;
        }
        std::string unique = name;
        if (name_taken(out.saved, name)) {
            for (uint64_t n = 2;; ++n) {
                unique = fmt::format("{} ({})", name, n);
                if (!name_taken(out.saved, unique)) {
                    break;
                }
            }
            report.name_changes.push_back({"transition", name, unique});
        }
        Transition transition;
        transition.kind = std::move(*kind);
        transition.duration_ms = out.duration_ms;
        transition.name = unique;
        report.transition_notes.push_back(
            fmt::format("saved \"{}\" ({})", name, describe(transition.kind)));
        out.by_name.insert_or_assign(name, transition);
        out.saved.push_back(std::move(transition));
    }
    return out;
}

std::optional<Transition> transition_by_obs_name(
    const std::unordered_map<std::string, Transition>& by_name, std::string_view name,
    uint32_t duration) {
    const auto found = by_name.find(std::string(name));
    if (found != by_name.end()) {
        Transition copy = found->second;
        copy.duration_ms = duration;
        return copy;
    }
    if (name == "Fade" || name == "Cut") {
        Transition builtin;
        builtin.kind = name == "Fade" ? TransitionKind(transition_kinds::Fade{})
                                      : TransitionKind(transition_kinds::Cut{});
        builtin.duration_ms = duration;
        return builtin;
    }
    return std::nullopt;
}

}  // namespace tandra
