#pragma once
// Once per tick, before anything is drawn: the sources the renderer must keep running although
// the program may not show them (automations watch them, the virtual camera or the NDI output
// shows a scene of its own, a timed switcher is about to show them, a projector shows them, a
// recording keeps a track of them), handed to the renderer with the sound levels of its
// sound-reactive layers; whether sound moves the picture this tick, and whether an automation's
// audio-level trigger hears its sound (kept in the process's flag, level_trigger_flag.h).

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/uuid.h"

namespace tandra::clock {

// What the projector windows need this tick.
struct ProjectorUse {
    std::vector<Uuid> in_use;         // sources they show
    std::vector<Uuid> projector_set;  // handed to the renderer unchanged
    bool refresh = false;             // they asked for their sources to be readied
};

// A running recording of one canvas.
struct RunningRecording {
    std::vector<Uuid> tracks;  // the sources recorded on tracks of their own
    bool isolated_mode = false;
};

// What the collection and the services around the clock say for one tick; empty by default.
struct SourceUseInputs {
    // Sources the automation engine's detectors watch, and those its rules watch.
    std::vector<Uuid> automation_first;
    std::vector<Uuid> automation_second;
    bool has_automation = false;
    // The sources visible in the virtual camera's own scene (when the camera is on and names one
    // that exists) and in the NDI output's own scene, at the tick's time.
    std::vector<Uuid> vcam_scene_sources;
    std::vector<Uuid> ndi_scene_sources;
    std::vector<Uuid> always_in_use;
    std::vector<Uuid> switcher_sources;  // shown by timed switchers at the tick's time
    ProjectorUse projectors;
    std::optional<RunningRecording> main_recording;
    std::optional<RunningRecording> vertical_recording;
    bool some_source_records_alone = false;  // a source's isolated-recording flag is set
    // With an audio sink only: the two readings of the sources' levels, and whether a
    // sound-reactive layer of the collection hears a level above its threshold (none: the
    // collection has no sound-reactive layer).
    bool has_audio_sink = false;
    std::map<std::string, float> levels_first;
    std::map<std::string, float> levels_second;
    std::function<bool(const std::map<std::string, float>&)> layers_hear_sound;
    // Whether an automation's audio-level trigger hears its sound past its threshold in those
    // readings (none: no rule has such a trigger).
    std::function<bool(const std::map<std::string, float>&)> level_triggers_past;
};

// Whether automations watch: the first set when it is not empty, else the second.
bool automations_watch(const SourceUseInputs& inputs);

struct SourcesInUse {
    std::set<Uuid> in_use;
    bool automations_watch = false;  // the preview then draws every tick: the detectors look
    std::set<Uuid> projector_set;
    std::set<Uuid> isolated_tracks;
    bool isolated_mode_off = true;  // no running recording is in isolated-track mode
    bool isolated_in_play = false;
    bool projector_refresh = false;
};

SourcesInUse work_out_sources_in_use(const SourceUseInputs& inputs);

using SoundLevels = std::map<std::string, float>;

// One entry per source key that has a reading: the larger of the two where both have one.
SoundLevels fold_levels(const SoundLevels& first, const SoundLevels& second);

struct SoundUse {
    SoundLevels levels;  // empty without an audio sink or a sound-reactive layer
    bool moves_picture = false;
    bool level_trigger_past = false;  // with or without a sound-reactive layer
};
SoundUse sound_use(const SourceUseInputs& inputs);

// What the renderer is told each tick, replacing what it was told the tick before.
struct RendererHandOver {
    SourcesInUse sources;
    SoundLevels levels;
};

}  // namespace tandra::clock
