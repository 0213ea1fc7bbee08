#pragma once
// The walks over one model snapshot that tell whether something in the collection moves by
// itself: a moving source, a layer's border, show or hide, or move, a filter's fade or its own
// effect, a switcher about to switch. Pure: the same snapshot and time give the same answer.
// Every walk stops at its first match.

#include <cstdint>
#include <functional>
#include <set>

#include "base/uuid.h"
#include "model/state/model_state.h"

namespace tandra::clock {

// One of the on-air ids names an input overlay; ids of removed sources are passed over.
bool on_air_has_input_overlay(const std::set<Uuid>& on_air, const IdMap<Source>& sources);

// Whether a source is known to show no picture (a media file of sound alone): such a source
// changes no picture, whatever its kind. None: no source is known to.
using ShowsNoPicture = std::function<bool(const Source&)>;

// A source whose pictures can change by themselves: a live kind, a slideshow, a clip wall or a
// drifting aurora.
bool source_moves_by_itself(const Source& source);
bool collection_has_moving_source(const IdMap<Source>& sources);

// A source of a live kind that a layer of a scene shows.
bool live_source_in_use(const ModelState& state);
// The same, leaving out the sources whose paints the renderer tells and those known to show no
// picture: one that changes its picture without telling (a camera, a video) is in use.
bool moving_live_source_in_use(const ModelState& state, const ShowsNoPicture& no_picture = {});

// A source whose pictures change only when it paints, which the renderer tells the clock by
// its own redraw test: a web page draws nothing new while its page stays still.
bool renderer_tells_paints(const Source& source);

// A moving source on air at `now_ms`, or shown by the studio-mode preview; one whose paints the
// renderer tells, or one known to show no picture, does not count.
bool moving_source_on_air(const ModelState& state, int64_t now_ms,
                          const ShowsNoPicture& no_picture = {});

// A visible layer whose border pulses or moves, or a tube border that flickers when idle.
bool items_have_animated_border(const IdMap<Scene>& scenes);
// A layer's show or hide not ended at `now_ms` (hidden layers count: a hide still plays).
bool items_have_running_reveal(const IdMap<Scene>& scenes, int64_t now_ms);
// A layer's move not ended at `now_ms`.
bool items_have_running_motion(const IdMap<Scene>& scenes, int64_t now_ms);

// An enabled filter whose own settings make it move: a scroll with a speed, a moving effect, a
// neon sign that flickers when idle, a shader (its effect may follow its time, its file may be
// edited). Its picture is drawn again every frame.
bool filter_moves_by_itself(const Filter& filter);

// A fade of a setting of a source's or a scene's filter not ended at `now_ms`.
bool filters_have_running_animation(const ModelState& state, int64_t now_ms);
// Any source's or scene's filter moves by itself.
bool filters_have_motion_effect(const ModelState& state);

// A switcher whose shown member `margin_ms` before `now_ms` is not the one `margin_ms` after.
bool switcher_changes_near(const ModelState& state, int64_t now_ms, int64_t margin_ms);

// A text typing itself in whose typing has not ended at `now_ms`.
bool timed_entries_running(const ModelState& state, int64_t now_ms);

// The fingerprint of what the timer and text sources show: their ids, types, settings and
// typing. The renderer records it after drawing them; a different one means new content.
uint64_t timers_and_texts_fingerprint(const ModelState& state);

}  // namespace tandra::clock
