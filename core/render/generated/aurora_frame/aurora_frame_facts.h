#pragma once
// What the auroras of the program read of its frames besides the samples of what they follow:
// the layers of the last composed program frame, back to front, with the program scene standing
// for the whole picture; each aurora's own place; how much each followed picture changes (the
// "most active" choice); the sound an aurora reacts to; and whether a layer hides one behind it.

#include <array>
#include <functional>
#include <optional>

#include "base/uuid.h"
#include "model/state/model_state.h"
#include "render/generated/ambient_tints/ambient_placements.h"
#include "render/generated/chat_overlay/aurora/aurora_update.h"

namespace tandra::render {

struct AuroraFrameReaders {
    // How much a followed picture changes from sample to sample; 0 when unknown.
    std::function<float(const Uuid&)> motion;
    // The three sound values published for an aurora; none when stale or missing.
    std::function<std::optional<std::array<float, 3>>(const Uuid&)> sound;
};

// Fills the layers, the whole-picture node, the auroras' own layer places, the followed
// sources' activity, the sound reader and the hiding test. Call after `frame.followed` is set.
// `frame` reads `snapshot` until it is dropped.
void add_program_facts(chat_overlay::AuroraFrame& frame, const ModelState& snapshot,
                       const AmbientPlacements& placements, const AuroraFrameReaders& readers);

// The front layer hides the candidate when it shows an opaque colour (alpha at least 0.99) or a
// capture, through an item of opacity at least 0.99 blended normally, and it is not itself
// inside the scene the candidate shows.
bool aurora_layer_hides(const ModelState& snapshot, const chat_overlay::AuroraLayer& candidate,
                        const chat_overlay::AuroraLayer& front);

}  // namespace tandra::render
