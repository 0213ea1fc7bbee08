#include "model/effects/layer_transition_check.h"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace tandra {
namespace {

struct ParamRange {
    std::string_view name;
    std::optional<double> LayerParams::*member;
    double low;
    double high;
    // The bounds as the message shows them, in their shortest decimal form.
    std::string_view low_text;
    std::string_view high_text;
};

// In the order the checks run; the two flags take no part.
constexpr ParamRange param_ranges[] = {
    {"distance", &LayerParams::distance, 0, 10, "0", "10"},
    {"scale", &LayerParams::scale, 0, 10, "0", "10"},
    {"spin", &LayerParams::spin, -1080, 1080, "-1080", "1080"},
    {"bounce", &LayerParams::bounce, 0, 1, "0", "1"},
    {"settle", &LayerParams::settle, 0, 0.8, "0", "0.8"},
    {"blur", &LayerParams::blur, 0, 1, "0", "1"},
    {"curl", &LayerParams::curl, 0, 1, "0", "1"},
};

const std::string max_seconds = std::to_string(max_layer_transition_ms / 1000);

}  // namespace

Result<void> validate_layer_transition(const LayerTransition& transition, const PackRules& packs) {
    if (transition.duration_ms > max_layer_transition_ms) {
        return fail("A show or hide can take at most " + max_seconds + " s");
    }
    if (transition.delay_ms > max_layer_transition_ms) {
        return fail("A show or hide can wait at most " + max_seconds + " s before it starts");
    }
    for (const ParamRange& range : param_ranges) {
        const std::optional<double>& value = transition.params.*range.member;
        // Written so that a NaN fails too.
        if (value && !(std::isfinite(*value) && *value >= range.low && *value <= range.high)) {
            return fail(std::string(range.name) + " must be between " +
                        std::string(range.low_text) + " and " + std::string(range.high_text));
        }
    }
    const bool is_pack = transition.effect == LayerEffect::pack;
    if (is_pack && !transition.pack) {
        return fail("a pack transition needs its choice");
    }
    if (!is_pack && transition.pack) {
        return fail("only a pack transition has a pack choice");
    }
    if (is_pack) {
        TRY(packs.check_choice(*transition.pack));
        if (!packs.fits_layer(transition.pack->id)) {
            return fail(packs.display_name(transition.pack->id) +
                        " paints a color of its own between the pictures, so it can't be a "
                        "layer's show or hide");
        }
    }
    return {};
}

}  // namespace tandra
