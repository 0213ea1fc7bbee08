#include "gpu/card_choice/card_choice_request.h"

#include <string>

#include "gpu/cards/card_match.h"

namespace tandra {

bool asks_to_retry_encoders(const json::Value& request) {
    const json::Object* object = request.if_object();
    if (!object) {
        return false;
    }
    const auto retry = object->find("retry_encoders");
    const bool* flag = retry != object->end() ? retry->second.if_bool() : nullptr;
    return flag != nullptr && *flag;
}

DrawMove draw_move(const std::optional<RendererOnCard>& renderer,
                   const std::optional<gpu::AdapterId>& draw_before,
                   const std::optional<gpu::AdapterId>& draw_after,
                   std::span<const gpu::AdapterId> listed_cards) {
    if (!renderer || !renderer->drawing) {
        return {DrawApplies::AtStart, std::nullopt};
    }
    bool stays = false;
    if (draw_after) {
        const gpu::CardMatch match = gpu::find_chosen_card(*draw_after, listed_cards);
        const gpu::AdapterId& chosen =
            match.kind == gpu::CardMatch::Kind::NotFound ? *draw_after : listed_cards[match.index];
        stays = gpu::same_adapter(chosen, *renderer->drawing);
    } else {
        stays = !draw_before && !renderer->made_for_chosen_card;
    }
    if (stays) {
        return {DrawApplies::Now, false};
    }
    return {renderer->outputs_on ? DrawApplies::WhenOffAir : DrawApplies::Now, true};
}

std::string_view draw_applies_word(DrawApplies applies) {
    switch (applies) {
        case DrawApplies::AtStart:
            return "at_start";
        case DrawApplies::Now:
            return "now";
        case DrawApplies::WhenOffAir:
            return "when_off_air";
    }
    return "at_start";
}

json::Value card_choice_answer(DrawApplies applies) {
    json::Object answer;
    answer.emplace("draw_applies", std::string(draw_applies_word(applies)));
    answer.emplace("encode_applies", "next_encode");
    return answer;
}

}  // namespace tandra
