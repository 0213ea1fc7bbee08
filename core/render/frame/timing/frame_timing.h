#pragma once
// What the frame pass keeps from tick to tick of when things came into view and started, and
// what it reads of the collection for it: the layers' replay stamps by source, the filters
// whose start times the effect tables hold, and the text sources a timed text holds.

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/uuid.h"
#include "model/state/model_state.h"
#include "render/frame/timing/effect_tables.h"
#include "render/frame/timing/shown_sources.h"
#include "render/frame/timing/text_effect_state.h"

namespace tandra::render {

struct FrameTiming {
    ShownSources shown;
    TextEffectStates text_reveals;
    IdSet held_texts;  // text sources a timed text is typing in this tick
    EffectTables tables;
    // Since when each layer's tube border has been lit without a break, kept on the main
    // program's ticks; the border reactions read it.
    std::unordered_map<Uuid, int64_t, TimingIdHash> layer_flash_starts;
};

// The layers of `scene` as laid out on `canvas` (else its first layout) whose border is a tube
// and that show: their tube is lit.
IdSet lit_tube_borders(const ModelState& model, const Uuid& canvas, const Uuid& scene);

// Whether any layer of any scene has a tube border that strikes when it lights up or flickers
// now and then.
bool any_flickering_tube(const ModelState& model);

// Each source's replay stamps, the maxima of the layers' two counters: for every layer with
// counters that a scene holds (the first found, as scene_item_lookup finds it) and that is not
// hidden, its (shown, restart) counters raise, element by element, the pair of the source it
// shows and of the node that source's "source" property links to. A counter of a layer no scene
// holds any more counts for nothing.
ReplayPairs source_counter_maxima(const ModelState& model);

// The filters of every source, then of every scene, each in id order, as the effect tables read
// them at `frame_time_ms`.
std::vector<TimedFilter> timed_filters(const ModelState& model, int64_t frame_time_ms);

// The "tandra.text" sources whose timed text ends after `frame_time_ms`.
IdSet timed_text_holds(const ModelState& model, int64_t frame_time_ms);

// A develop starts only once its picture is decoded: every "tandra.image" source with an
// enabled develop filter whose picture `decoded` says is not there yet (nor failed) has its
// shown times moved up to `frame_time_ms`.
void hold_develops_until_decoded(ShownSources& shown, const ModelState& model,
                                 int64_t frame_time_ms,
                                 const std::function<bool(const Source&)>& decoded);

// How one text source reveals: none when it does not reveal progressively.
struct TextRevealRule {
    RevealTrigger trigger = RevealTrigger::Either;
    RevealComplete complete;
};

struct TextRevealReaders {
    std::function<std::optional<TextRevealRule>(const Source&)> rule;
    std::function<std::string(const Source&)> current_text;
};

// One main program tick of every "tandra.text" source's reveal, in id order: held texts first,
// then each revealing text's state; texts that no longer reveal lose their state.
void update_text_reveals(FrameTiming& timing, const ModelState& model, int64_t frame_time_ms,
                         const TextRevealReaders& readers);

}  // namespace tandra::render
