#include "render/frame/program/transition_choice.h"

#include <algorithm>
#include <type_traits>
#include <variant>

#include "model/state/model_queries.h"
#include "render/passes/transitions/transition_easing.h"

namespace tandra::clock {
namespace {

render::TrackMatte track_matte_of(const Matte& matte) {
    render::TrackMatte out;
    out.invert = matte.invert;
    std::visit(
        [&](const auto& layout) {
            using L = std::decay_t<decltype(layout)>;
            if constexpr (std::is_same_v<L, matte_layouts::SideBySide>) {
                out.layout = render::MatteKind::SideBySide;
            } else if constexpr (std::is_same_v<L, matte_layouts::Stacked>) {
                out.layout = render::MatteKind::Stacked;
            } else if constexpr (std::is_same_v<L, matte_layouts::File>) {
                out.layout = render::MatteKind::File;
                out.file = layout.path;
            } else {
                out.layout = render::MatteKind::Mask;
            }
        },
        matte.layout);
    return out;
}

// The kind's name and the settings the mix reads; a stinger's video and how it plays.
void set_kind(render::TransitionChoice& choice, const TransitionKind& kind) {
    render::TransitionStyle& style = choice.kind;
    std::visit(
        [&](const auto& k) {
            using K = std::decay_t<decltype(k)>;
            if constexpr (std::is_same_v<K, transition_kinds::Cut>) {
                style.name = "cut";
            } else if constexpr (std::is_same_v<K, transition_kinds::Fade>) {
                style.name = "fade";
            } else if constexpr (std::is_same_v<K, transition_kinds::FadeToColor>) {
                style.name = "fade_to_color";
                style.color = {k.color.r, k.color.g, k.color.b, k.color.a};
                style.switch_point = static_cast<float>(k.switch_point);
            } else if constexpr (std::is_same_v<K, transition_kinds::Slide>) {
                style.name = "slide";
                style.direction = static_cast<uint8_t>(k.direction);
            } else if constexpr (std::is_same_v<K, transition_kinds::Swipe>) {
                style.name = "swipe";
                style.direction = static_cast<uint8_t>(k.direction);
                style.swipe_in = k.swipe_in;
            } else if constexpr (std::is_same_v<K, transition_kinds::LumaWipe>) {
                style.name = "luma_wipe";
                style.softness = static_cast<float>(k.softness);
                style.invert = k.invert;
                if (const auto* builtin = std::get_if<wipe_patterns::Builtin>(&k.pattern)) {
                    style.wipe_pattern = static_cast<uint32_t>(builtin->shape) + 1;
                } else {
                    style.wipe_image = std::get<wipe_patterns::Image>(k.pattern).path;
                }
            } else if constexpr (std::is_same_v<K, Stinger>) {
                style.name = "stinger";
                choice.stinger_path = k.path;
                if (k.matte) {
                    choice.matte = track_matte_of(*k.matte);
                }
                choice.point = {k.point.unit == PointUnit::frames, k.point.at};
                choice.hold = k.hide_switch;
                choice.crossfade_audio = k.audio == StingerAudio::crossfade;
            } else if constexpr (std::is_same_v<K, MoveSettings>) {
                style.name = "move";
                style.glide_easing = render::transition_easing_byte(k.glide);
            } else if constexpr (std::is_same_v<K, EffectSettings>) {
                style.name = "effect";
                style.effect = k;
            } else if constexpr (std::is_same_v<K, CustomShader>) {
                style.name = "shader";
                style.shader = k.path;
                style.shader_settings = k.settings;
            } else if constexpr (std::is_same_v<K, PackChoice>) {
                style.name = "pack";
                style.shader = k.id;
                style.shader_settings = k.params;
            } else {
                style.name = "layer_by_layer";
            }
        },
        kind);
}

}  // namespace

render::TransitionChoice transition_choice_of(const Transition& transition) {
    render::TransitionChoice choice;
    set_kind(choice, transition.kind);
    choice.length_ms = transition.duration_ms;
    choice.easing = transition.easing ? render::transition_easing_byte(*transition.easing) : 0;
    choice.reverse = transition.reverse;
    return choice;
}

render::ProgramChangeInputs program_change_inputs(const ModelState& state) {
    render::ProgramChangeInputs inputs;
    // The snapshot outlives the frame that reads these.
    inputs.scene_exists = [&state](const Uuid& scene) { return state.scenes.contains(scene); };
    inputs.take_transition = [&state](const Uuid& canvas) -> std::optional<render::TakeTransition> {
        const TransitionOverride* waiting = state.transition_overrides.find(canvas);
        if (waiting == nullptr) {
            return std::nullopt;
        }
        return render::TakeTransition{transition_choice_of(waiting->transition), waiting->target,
                                      waiting->sequence};
    };
    inputs.transition_for_switch = [&state](const Uuid& from, const Uuid& to) {
        return transition_choice_of(transition_for(state, from, to));
    };
    return inputs;
}

std::vector<std::string> wipe_picture_files(const ModelState& state) {
    std::vector<std::string> files;
    for (const Transition* transition : all_transitions(state)) {
        const auto* wipe = std::get_if<transition_kinds::LumaWipe>(&transition->kind);
        const auto* image = wipe ? std::get_if<wipe_patterns::Image>(&wipe->pattern) : nullptr;
        if (image != nullptr && !image->path.empty()) {
            files.push_back(image->path);
        }
    }
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    return files;
}

std::vector<std::string> named_stinger_files(const ModelState& state) {
    std::vector<std::string> files;
    for (const Transition* transition : all_transitions(state)) {
        const auto* stinger = std::get_if<Stinger>(&transition->kind);
        if (stinger == nullptr) {
            continue;
        }
        if (!stinger->path.empty()) {
            files.push_back(stinger->path);
        }
        if (stinger->matte) {
            if (const auto* file = std::get_if<matte_layouts::File>(&stinger->matte->layout);
                file != nullptr && !file->path.empty()) {
                files.push_back(file->path);
            }
        }
    }
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    return files;
}

}  // namespace tandra::clock
