#include "base/ascii.h"
#include "control/catalog/transition_request.h"

#include <utility>
#include <variant>

#include "base/unicode.h"
#include "control/transition_state.h"
#include "model/effects/pack_transition_choice.h"
#include "model/effects/transition_check.h"
#include "model/effects/transition_names.h"
#include "model/records/transitions/transition_effect.h"

namespace tandra::control {

namespace {

ActionError request_failure(int32_t code, std::string message) {
    return ActionError{.message = std::move(message), .code = code};
}

std::string unknown_transition_text(const ModelState& state, const std::string& name) {
    std::string text = "no transition \"" + name +
                       "\": a type (cut, fade, fade_to_color, slide, swipe, luma_wipe, move, "
                       "layer_by_layer, effect, shader, pack, stinger), an effect (";
    for (uint8_t i = 0; i < no_builtin_effect; ++i) {
        text += (i > 0 ? ", " : "");
        text += effect_name(static_cast<Effect>(i));
    }
    text += "), a pack transition (pack: and its id, as the transitions topic's pack lists them)";
    if (!state.transitions.empty()) {
        text += " or a saved one (";
        bool first = true;
        for (const Transition& saved : state.transitions) {
            text += (first ? "" : ", ") + saved.name.value_or("");
            first = false;
        }
        text += ")";
    }
    return text;
}

}  // namespace

TransitionRequest read_transition_request(const json::Value& params) {
    TransitionRequest request;
    request.name = param_text(params, "transition");
    if (const json::Value* duration = params.find("duration_ms")) {
        if (const auto* whole = std::get_if<uint64_t>(&duration->data)) {
            request.duration_ms = static_cast<uint32_t>(std::min<uint64_t>(*whole, UINT32_MAX));
        }
    }
    if (const json::Value* reverse = params.find("reverse"); reverse && reverse->if_bool()) {
        request.reverse = *reverse->if_bool();
    }
    return request;
}

std::expected<Transition, ActionError> transition_from_request(const ModelState& state,
                                                               const TransitionRequest& request,
                                                               const Transition& base) {
    const PackRules& packs = pack_transition_rules();
    std::optional<Transition> chosen;
    if (!request.name) {
        chosen = base;
    }
    if (!chosen) {
        for (const Transition& saved : state.transitions) {
            if (saved.name && equal_ignoring_ascii_case(*saved.name, *request.name)) {
                chosen = saved;
                break;
            }
        }
    }
    if (!chosen) {
        const std::string name = to_lower(*request.name);
        const bool base_kind = name == transition_type_word(base.kind) ||
                               name == transition_type_id(base.kind);
        if (base_kind && !base.name) {
            chosen = base;
        } else if (name == "shader" || name == "stinger") {
            return std::unexpected(request_failure(
                action_code::invalid_params,
                "a stinger needs its video and a custom shader its file: save it in Studio and "
                "use its name"));
        } else {
            std::optional<TransitionKind> kind = default_transition_kind(name, packs);
            if (!kind) {
                return std::unexpected(
                    request_failure(action_code::not_found, unknown_transition_text(state, name)));
            }
            const bool from_cut = is_cut_transition(base.kind) || base.duration_ms == 0;
            chosen = Transition{.kind = *std::move(kind),
                                .duration_ms = from_cut ? 300u : base.duration_ms,
                                .name = std::nullopt,
                                .easing = Easing{.curve = Curve::cubic, .mode = EaseMode::in_out},
                                .reverse = base.reverse};
        }
    }
    if (request.duration_ms) {
        chosen->duration_ms = *request.duration_ms;
    }
    if (request.reverse) {
        chosen->reverse = *request.reverse;
    }
    if (Result<void> checked = validate_transition(*chosen, packs); !checked) {
        return std::unexpected(
            request_failure(action_code::invalid_params, checked.error().message));
    }
    return *std::move(chosen);
}

json::Value transition_summary_value(const Transition& transition) {
    return transition_state_object(transition);
}

}  // namespace tandra::control
