#pragma once
// What the audio cycle reads of the collection's sources, worked out again each cycle only for
// the source records that changed: a record no edit touched is the same shared record in the next
// snapshot, and what it gave is what it gave before. Each list is the same as the walk of every
// source that it stands for.

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "audio/planning/audio_input_plans.h"
#include "audio/splits/split_ports.h"
#include "base/uuid.h"
#include "model/state/model_state.h"
#include "model/state/source_changes.h"
#include "model/state/source_facts.h"

namespace tandra {

class AudioSourceWatch {
  public:
    // Reads the sources of `state` that came or changed since the update before; every list
    // below is then that of `state`.
    void update(const ModelState& state);
    // How many records the last update read anew (added or changed since the one before).
    std::size_t read_last() const { return changes_.read().size(); }

    // The id texts of the captures that keep their level, sorted: app_volume_ignored_source_ids.
    const std::set<std::string>& kept_levels() const { return kept_ids_; }
    // The splitting filters' ports: list_split_ports.
    const std::vector<SplitPort>& split_ports() const { return ports_; }
    // What the inputs read of the sources, for plan_source_inputs.
    InputSources inputs() const { return InputSources{candidates_.facts(), owners_.facts()}; }
    // The visualizer and sound-following layers, for listened_audio_source_ids.
    const SourceSubset& sound_layers() const { return layers_.facts(); }
    // The sources that may be split rows, for audible_sources.
    const SourceSubset& split_rows() const { return split_rows_.facts(); }

  private:
    SourceChanges changes_;
    SourceFacts<bool> kept_;  // only the captures that keep their level
    std::set<std::string> kept_ids_;
    SourceFacts<SplitPort> port_facts_;
    std::vector<SplitPort> ports_;
    SourceFacts<InputCandidate> candidates_;
    SourceFacts<Uuid> owners_;
    SourceRecordFacts layers_;
    SourceRecordFacts split_rows_;
};

}  // namespace tandra
