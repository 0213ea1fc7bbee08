#pragma once
// The card-choice request as the core reads it: a retry of the hardware encoders that stalled, or
// a new choice of cards, and how a new drawing choice reaches the renderer it is asked with.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "gpu/cards/adapter_id.h"
#include "json/value.h"

namespace tandra {

// Only a "retry_encoders" that is the JSON value true asks for the retry; any other request is a
// card choice.
bool asks_to_retry_encoders(const json::Value& request);

// What the request sees of the renderer it was asked with.
struct RendererOnCard {
    std::optional<gpu::AdapterId> drawing;  // the card it draws on; none until it is made
    bool made_for_chosen_card = false;      // it was made while the choice named a card
    bool outputs_on = false;                // a stream or a recording runs on it
};

enum class DrawApplies : uint8_t { AtStart, Now, WhenOffAir };

struct DrawMove {
    DrawApplies applies = DrawApplies::AtStart;
    // Whether the renderer is to be made again on the chosen card; none leaves the request for
    // that as it was.
    std::optional<bool> move_pending;
};

// A renderer already on the chosen card (found among `listed_cards`, or as given when it is not
// there), or on Automatic's card when Automatic stays chosen and it was not made for a chosen
// card, stays and drops a move asked before. Any other renderer is made again on the choice, once
// no output runs. Without a renderer, or before it is made, the renderer made next starts on the
// choice.
DrawMove draw_move(const std::optional<RendererOnCard>& renderer,
                   const std::optional<gpu::AdapterId>& draw_before,
                   const std::optional<gpu::AdapterId>& draw_after,
                   std::span<const gpu::AdapterId> listed_cards);

// "at_start", "now", "when_off_air".
std::string_view draw_applies_word(DrawApplies applies);

// {"draw_applies": word, "encode_applies": "next_encode"}: a new encoding card is taken by the
// next encoder that starts.
json::Value card_choice_answer(DrawApplies applies);

}  // namespace tandra
