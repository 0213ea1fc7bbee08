#pragma once
// The dynamic sources of a snapshot for the renderer's picks: each one's target, whether a
// target can be shown now without a hole, and the snapshot re-pointed so every dynamic source
// shows its pick.

#include <optional>
#include <vector>

#include "model/state/model_state.h"
#include "render/frame/dynamic_picks/dynamic_picks.h"
#include "render/images/picture_store/picture_stores.h"

namespace tandra::clock {

// The "tandra.dynamic" sources in id order, each with the source its "source" setting names.
std::vector<render::DynamicSourceRow> dynamic_source_rows(const ModelState& state);

// What readiness reads of one source: its kind, an image's file and whether the still store
// holds it, a live source's record and picture. `stores` none: the renderer holds no pictures.
render::ReadinessFacts readiness_facts(const ModelState& state, const Uuid& source,
                                       const render::PictureStores* stores);

// The snapshot with each dynamic source's "source" setting naming its pick; none when the
// snapshot already agrees.
std::optional<ModelState> picked_snapshot(const ModelState& state,
                                          const render::DynamicPicks& picks);

}  // namespace tandra::clock
