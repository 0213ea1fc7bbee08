#pragma once
// Whether each renderer handle's renderer was made while the drawing choice named a card: one
// made for a chosen card is made again when Automatic is chosen, one made on Automatic stays.

#include <atomic>
#include <memory>

#include "clock/renderer/renderer_handle.h"

namespace tandra {

struct RendererChosenCard {
    std::atomic<bool> made_for_chosen_card{false};
};

// The record the renderer's maker writes each time it makes the renderer, kept beside the handle.
void adopt_renderer_chosen_card(TandraRenderer& renderer,
                                std::shared_ptr<RendererChosenCard> record);
std::shared_ptr<RendererChosenCard> renderer_chosen_card(TandraRenderer& renderer);

}  // namespace tandra
