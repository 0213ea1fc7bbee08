#include "ffi/render/renderer_chosen_card.h"

#include "ffi/renderer_side_slots.h"

namespace tandra {
namespace {

RendererSideSlots<RendererChosenCard>& chosen_card_slots() {
    static RendererSideSlots<RendererChosenCard> slots;
    return slots;
}

}  // namespace

void adopt_renderer_chosen_card(TandraRenderer& renderer,
                                std::shared_ptr<RendererChosenCard> record) {
    chosen_card_slots().adopt(renderer, std::move(record));
}

std::shared_ptr<RendererChosenCard> renderer_chosen_card(TandraRenderer& renderer) {
    return chosen_card_slots().of(renderer);
}

}  // namespace tandra
