#include "model/effects/transition_check.h"

#include <cmath>
#include <string>
#include <string_view>
#include <variant>

#include "base/overloaded.h"
#include "base/unicode.h"

namespace tandra {
namespace {

// Inclusive, and false for a NaN.
bool within(double value, double low, double high) {
    return value >= low && value <= high;
}

bool is_blank(std::string_view text) {
    return trim_white_space(text).empty();
}

Result<void> check_kind(const TransitionKind& kind, const PackRules& packs) {
    return std::visit(
        Overloaded{
            [](const transition_kinds::FadeToColor& fade) -> Result<void> {
                if (!within(fade.switch_point, 0, 1)) {
                    return fail("the switch point is between 0 and 1");
                }
                for (float channel : {fade.color.r, fade.color.g, fade.color.b, fade.color.a}) {
                    if (!std::isfinite(channel) || !within(channel, 0, 1)) {
                        return fail("a color's channels are between 0 and 1");
                    }
                }
                return {};
            },
            [](const transition_kinds::LumaWipe& wipe) -> Result<void> {
                if (!within(wipe.softness, 0, 1)) {
                    return fail("softness is between 0 and 1");
                }
                const auto* image = std::get_if<wipe_patterns::Image>(&wipe.pattern);
                if (image != nullptr && is_blank(image->path)) {
                    return fail("a luma wipe needs a picture");
                }
                return {};
            },
            [](const Stinger& stinger) -> Result<void> {
                if (is_blank(stinger.path)) {
                    return fail("a stinger needs a video file");
                }
                if (stinger.matte) {
                    const auto* file = std::get_if<matte_layouts::File>(&stinger.matte->layout);
                    if (file != nullptr && is_blank(file->path)) {
                        return fail("a separate track matte needs its video file");
                    }
                }
                if (stinger.point.at > max_stinger_point) {
                    return fail("the transition point is too far in");
                }
                return {};
            },
            [](const EffectSettings& effect) -> Result<void> {
                if (!within(effect.amount, 0, 1) || !within(effect.softness, 0, 1)) {
                    return fail("an effect's amount and softness are between 0 and 1");
                }
                if (!std::isfinite(effect.angle) || effect.count < 1 || effect.count > 64) {
                    return fail("an effect's count is 1 to 64");
                }
                return {};
            },
            [](const CustomShader& shader) -> Result<void> {
                if (is_blank(shader.path)) {
                    return fail("a custom shader transition needs its file");
                }
                if (shader.settings.size() > max_shader_settings) {
                    return fail("a shader has at most " + std::to_string(max_shader_settings) +
                                " settings");
                }
                return {};
            },
            [&packs](const PackChoice& choice) -> Result<void> {
                return packs.check_choice(choice);
            },
            [&packs](const LayerByLayer& settings) -> Result<void> {
                return check_layer_by_layer(settings, packs);
            },
            // Cut, fade, slide, swipe and move have nothing to check.
            [](const auto&) -> Result<void> { return {}; },
        },
        kind);
}

}  // namespace

Result<void> check_layer_by_layer(const LayerByLayer& settings, const PackRules& packs) {
    if (!std::isfinite(settings.overlap) || !within(settings.overlap, -1, 1)) {
        return fail("the overlap is between -100% and 100%");
    }
    if (settings.stagger_ms > max_layer_stagger_ms) {
        return fail("layers start at most " + std::to_string(max_layer_stagger_ms / 1000) +
                    " s apart");
    }
    return validate_layer_transition(settings.fallback, packs);
}

Result<void> validate_transition(const Transition& transition, const PackRules& packs) {
    if (transition.duration_ms > max_transition_ms) {
        return fail("a transition takes at most " + std::to_string(max_transition_ms / 1000) +
                    " s");
    }
    if (transition.name && count_scalars(*transition.name) > max_transition_name_chars) {
        return fail("a transition's name is at most " + std::to_string(max_transition_name_chars) +
                    " characters");
    }
    return check_kind(transition.kind, packs);
}

}  // namespace tandra
