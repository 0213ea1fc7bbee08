#pragma once
// A canvas's program following the scene put on air: the collection only says which scene is on
// air, so the renderer remembers the scene each canvas drew last and starts a running transition
// when it changes, ending transitions that are over or whose stinger failed. Once a tick the
// stinger players' playback facts are copied into the running transitions, so their ends and
// switch points follow the video.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/uuid.h"
#include "render/passes/transitions/running_transition.h"

namespace tandra::render {

// A transition setting as the collection chooses one for a switch, in the renderer's terms: the
// kind with its settings, length, easing byte and reverse flag, and for a stinger its video and
// how it plays.
struct TransitionChoice {
    TransitionStyle kind;
    uint32_t length_ms = 0;
    uint8_t easing = 0;
    bool reverse = false;
    std::string stinger_path;
    std::optional<TrackMatte> matte;
    SwitchPoint point;
    bool hold = false;
    bool crossfade_audio = false;
};

// The one-shot transition chosen for a canvas's next switch, the scene it was chosen for and the
// revision that changes with every new choice.
struct TakeTransition {
    TransitionChoice choice;
    Uuid for_scene;
    uint64_t revision = 0;
};

// What a program change reads of the collection and of the stinger players.
struct ProgramChangeInputs {
    std::function<bool(const Uuid& scene)> scene_exists;
    std::function<std::optional<TakeTransition>(const Uuid& canvas)> take_transition;
    std::function<TransitionChoice(const Uuid& from, const Uuid& to)> transition_for_switch;
    // The length of a planned layer-by-layer change; none when there is nothing to plan.
    std::function<std::optional<uint32_t>(const Uuid& canvas, const Uuid& from, const Uuid& to,
                                          const TransitionChoice& choice)>
        plan_layer_changes;
    // The failure text the stinger player of a video path holds; none while it plays or opens.
    std::function<std::optional<std::string>(const std::string& path)> stinger_failure;
};

// Kept by the renderer across frames: the scene each canvas drew last with its program, and the
// revision of each canvas's take transition already used.
struct ProgramChanges {
    std::map<Uuid, Uuid> program_scene_by_canvas;
    std::map<Uuid, uint64_t> used_take_revisions;
};

using TransitionFrom = std::variant<Uuid, std::shared_ptr<const RunningTransition>>;

// A stinger starts opening with its video, matte, point and hold, at 30 frames a second; every
// other kind has no stinger playback.
RunningTransition new_running_transition(TransitionFrom from, const Uuid& to,
                                         const TransitionChoice& choice, int64_t start_ms);

// Over: a timed transition once its length has passed; a stinger still opening, or playing with
// its length unknown, 1500 ms after the switch; a playing stinger of known length once that
// length has passed since its first frame.
bool transition_over(const RunningTransition& transition, int64_t now_ms);

// The stinger videos and "file" mattes the transition plays, those of the transitions it
// interrupted first.
std::vector<std::string> running_transition_stinger_paths(const RunningTransition& transition);

// (matte file, video file) of every stinger with a "file" matte, those it interrupted first.
std::vector<std::pair<std::string, std::string>> running_transition_matte_pairs(
    const RunningTransition& transition);

// The most transitions a canvas keeps in one chain (the running one and those it interrupted);
// rapid switching beyond it folds the chain.
inline constexpr size_t transition_chain_limit = 4;

// The running transition and the ones it interrupted: 1 for a transition from a scene.
size_t transition_chain_depth(const RunningTransition& transition);

// Each interrupted transition that is over gives way to its to scene. When the chain is deeper
// than the limit, a side whose sound weight is 0 at the time is dropped (an interrupted
// transition with a silent outgoing side shows its to scene, one with a silent incoming side its
// from side); a chain still too deep keeps its newest transitions and the oldest left leaves the
// to scene of the one it interrupted.
void fold_transition_chain(RunningTransition& transition, int64_t now_ms);

// The scenes of the transitions it interrupted (or its from scene), then its to scene.
std::vector<Uuid> transition_scene_ids(const RunningTransition& transition);

// Once per canvas per program frame, with the frame time in wall-clock ms. `running` is the
// canvas's running transition, taken out of the renderer's map and put back after.
void advance_canvas_program(ProgramChanges& changes, std::optional<RunningTransition>& running,
                            const ProgramChangeInputs& inputs, const Uuid& canvas,
                            const Uuid& scene, int64_t now_ms);

// The same on a map of running transitions by canvas id (the frame state's): the canvas's entry
// is taken out, advanced and put back, or left out when no transition runs.
template <typename TransitionsByCanvas>
void advance_canvas_program_in(ProgramChanges& changes, TransitionsByCanvas& transitions,
                               const ProgramChangeInputs& inputs, const Uuid& canvas,
                               const Uuid& scene, int64_t now_ms) {
    std::optional<RunningTransition> running;
    if (auto found = transitions.find(canvas); found != transitions.end()) {
        running = std::move(found->second);
        transitions.erase(found);
    }
    advance_canvas_program(changes, running, inputs, canvas, scene, now_ms);
    if (running) {
        transitions.insert_or_assign(canvas, std::move(*running));
    }
}

// What a stinger player knows of its video's playback.
struct StingerTiming {
    StingerState state = StingerState::Opening;
    int64_t video_start_ms = 0;
    bool length_known = false;
    double video_length_ms = 0;
    double video_fps = 30;
};

// Refreshes the interrupted transition first, then copies the facts of this transition's video
// path; a path without a player leaves it as it is.
void refresh_stinger_timing(RunningTransition& transition,
                            const std::map<std::string, StingerTiming, std::less<>>& facts);

}  // namespace tandra::render
