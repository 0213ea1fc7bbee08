#pragma once
// The engine's inputs of a collection: one plan per heard source, from the source's mixer
// settings and its sound filters.

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "audio/engine/input_plan.h"
#include "audio/planning/audio_on_air.h"
#include "audio/planning/split_row_audio.h"
#include "model/records/sources/audio_settings.h"
#include "model/records/sources/filter.h"
#include "model/records/sources/source.h"
#include "model/state/model_state.h"

namespace tandra {

// The enabled sound filters of a source, in chain order, as the engine's filter entries. Filters
// that do not work on sound are left out.
std::vector<audio::FilterEntry> audio_filter_chain(const std::vector<Filter>& filters);

// The input of one source whose sound comes from `kind`: gain 10^(gain_db / 20) (silent without
// a gain), the sync offset in whole milliseconds within 0..2000, the monitor sends as bus sends.
audio::InputPlan source_input_plan(const Source& source, const AudioSettings& settings,
                                   audio::InputKind kind);

// Where a source's sound comes from: an audio input or output source takes its "device" (the
// system's default when it names none); every other source pushes its own sound, a media file's
// read ahead by `file_sound_lead_ms`.
audio::InputKind source_sound_kind(const Source& source);

// The sound a source pushes itself: a media file's is handed over ahead of its time.
audio::input_kind::Pushed pushed_sound_of(const Source& source);

using SoundKindOf = std::function<audio::InputKind(const Source&)>;

// One plan for every source with sound that some scene uses, or that is recorded or sent on its
// own, in the sources' order, its sound taken from what `kind_of` answers; on air while the
// cycle's on-air set holds it, fading as its last change did (else with the main fade). With
// `headphones_on_air`, sources monitored as the studio-wide setting says are heard in the
// headphones only while on air. Cameras without sound of their own to mix are left out.
// A split row plays its owner's stem of the output it names (`split_outputs` numbers it); a row
// without one is no input.
std::vector<audio::InputPlan> plan_source_inputs(const ModelState& state,
                                                 const OnAirTracking& tracking,
                                                 const OnAirCycle& cycle,
                                                 const SoundKindOf& kind_of,
                                                 bool headphones_on_air,
                                                 const SplitOutputNumber& split_outputs = {});

// A source that may be an input: it has sound settings, and a camera only with sound of its own
// to mix. `heard_alone`: recorded or sent on its own, so heard whether a scene uses it or not.
struct InputCandidate {
    Shared<Source> record;
    bool heard_alone = false;
    friend bool operator==(const InputCandidate&, const InputCandidate&) = default;
};

// Whether the source's type and state let it feed the mixer at all: a media file or web page
// not found silent, an NDI source whose "audio" is not false, a chat overlay with an alert
// sound, a camera with sound of its own; every other type as its settings say.
bool may_feed_the_mixer(const Source& source);

// None when the source is no input whatever the scenes show.
std::optional<InputCandidate> input_candidate(const Shared<Source>& record);

// What the inputs read of the collection's sources, by source id in key order: every candidate
// (`input_candidate`) and every source's owner (`source_owners`), as a watch of the sources keeps
// them.
struct InputSources {
    const std::map<Uuid, InputCandidate>& candidates;
    const std::map<Uuid, Uuid>& owners;
};

// The same plans with the sources read beforehand, so that no walk of every source is needed.
std::vector<audio::InputPlan> plan_source_inputs(
    const ModelState& state, const InputSources& sources, const OnAirTracking& tracking,
    const OnAirCycle& cycle, const SoundKindOf& kind_of, bool headphones_on_air,
    const SplitOutputNumber& split_outputs = {});

// The same for a first cycle at the wall clock's now: on air as the program scenes show now, each
// change with the main fade.
std::vector<audio::InputPlan> plan_source_inputs(const ModelState& state,
                                                 const SoundKindOf& kind_of = source_sound_kind,
                                                 bool headphones_on_air = false);

}  // namespace tandra
