#include "render/passes/transitions/program_changes.h"

#include <algorithm>
#include <utility>

#include "render/passes/transitions/transition_sound.h"

namespace tandra::render {
namespace {

// A stinger that never began, or whose length is unknown, is over this long after the switch.
constexpr int64_t unplayed_stinger_ms = 1500;

using Wide = __int128;

const RunningTransition* earlier_of(const RunningTransition& transition) {
    const auto* earlier = std::get_if<std::shared_ptr<const RunningTransition>>(&transition.from);
    return earlier != nullptr ? earlier->get() : nullptr;
}

bool has_stinger(const RunningTransition& transition) {
    return transition.stinger.state != StingerState::None;
}

void append_paths(const RunningTransition& transition, std::vector<std::string>& out) {
    if (const RunningTransition* earlier = earlier_of(transition)) {
        append_paths(*earlier, out);
    }
    if (!has_stinger(transition)) {
        return;
    }
    out.push_back(transition.stinger.path);
    if (transition.stinger.matte && transition.stinger.matte->layout == MatteKind::File) {
        out.push_back(transition.stinger.matte->file);
    }
}

// The choice for this switch: the canvas's take transition when it was chosen for this scene and
// not used yet (it is then used up), else the collection's transition for the pair.
TransitionChoice choose_transition(ProgramChanges& changes, const ProgramChangeInputs& inputs,
                                   const Uuid& canvas, const Uuid& previous, const Uuid& scene) {
    if (inputs.take_transition) {
        if (std::optional<TakeTransition> take = inputs.take_transition(canvas);
            take && take->for_scene == scene) {
            auto used = changes.used_take_revisions.find(canvas);
            if (used == changes.used_take_revisions.end() || used->second != take->revision) {
                changes.used_take_revisions[canvas] = take->revision;
                return std::move(take->choice);
            }
        }
    }
    return inputs.transition_for_switch ? inputs.transition_for_switch(previous, scene)
                                        : TransitionChoice{};
}

// The chain as a list, newest first, and the scene the oldest leaves.
struct UnfoldedChain {
    std::vector<RunningTransition> transitions;
    Uuid base;
};

UnfoldedChain unfold(const RunningTransition& transition) {
    UnfoldedChain chain;
    const RunningTransition* at = &transition;
    while (at != nullptr) {
        chain.transitions.push_back(*at);
        const RunningTransition* earlier = earlier_of(*at);
        if (const Uuid* scene = std::get_if<Uuid>(&at->from); earlier == nullptr && scene) {
            chain.base = *scene;
        }
        at = earlier;
    }
    return chain;
}

RunningTransition fold_up(UnfoldedChain chain) {
    TransitionFrom from = chain.base;
    for (auto it = chain.transitions.rbegin(); it != chain.transitions.rend(); ++it) {
        it->from = std::move(from);
        if (std::next(it) == chain.transitions.rend()) {
            return std::move(*it);
        }
        from = std::make_shared<const RunningTransition>(std::move(*it));
    }
    return {};  // never reached: a chain holds at least its newest transition
}

// Transition i and every older one give way to transition i's to scene.
void cut_chain_at(UnfoldedChain& chain, size_t i) {
    chain.base = chain.transitions[i].to;
    chain.transitions.resize(i);
}

}  // namespace

size_t transition_chain_depth(const RunningTransition& transition) {
    size_t depth = 1;
    for (const RunningTransition* at = earlier_of(transition); at != nullptr;
         at = earlier_of(*at)) {
        ++depth;
    }
    return depth;
}

void fold_transition_chain(RunningTransition& transition, int64_t now_ms) {
    if (earlier_of(transition) == nullptr) {
        return;
    }
    UnfoldedChain chain = unfold(transition);
    const size_t depth = chain.transitions.size();
    bool changed = false;
    for (size_t i = 1; i < chain.transitions.size(); ++i) {
        if (transition_over(chain.transitions[i], now_ms)) {
            cut_chain_at(chain, i);
            changed = true;
            break;
        }
    }
    if (chain.transitions.size() > transition_chain_limit) {
        for (size_t i = 1; i < chain.transitions.size();) {
            const TransitionSoundWeights w = transition_audio_weights(chain.transitions[i], now_ms);
            if (w.outgoing == 0) {
                cut_chain_at(chain, i);
                break;
            }
            if (w.incoming == 0) {
                chain.transitions.erase(chain.transitions.begin() + static_cast<ptrdiff_t>(i));
                continue;
            }
            ++i;
        }
    }
    if (chain.transitions.size() > transition_chain_limit) {
        cut_chain_at(chain, transition_chain_limit);
    }
    if (changed || chain.transitions.size() != depth) {
        transition = fold_up(std::move(chain));
    }
}

RunningTransition new_running_transition(TransitionFrom from, const Uuid& to,
                                         const TransitionChoice& choice, int64_t start_ms) {
    RunningTransition out;
    out.kind = choice.kind;
    out.length_ms = choice.length_ms;
    out.easing = choice.easing;
    out.reverse = choice.reverse;
    out.from = std::move(from);
    out.to = to;
    out.start_ms = start_ms;
    if (choice.kind.name == "stinger") {
        out.stinger.state = StingerState::Opening;
        out.stinger.path = choice.stinger_path;
        out.stinger.matte = choice.matte;
        out.stinger.point = choice.point;
        out.stinger.hold = choice.hold;
        out.stinger.video_fps = 30;
        out.stinger.crossfade_audio = choice.crossfade_audio;
    }
    return out;
}

bool transition_over(const RunningTransition& transition, int64_t now_ms) {
    const StingerPlayback& stinger = transition.stinger;
    // In 128 bits: a start near the ends of the range never wraps into "over" or "running".
    if (stinger.state == StingerState::None) {
        return Wide{now_ms} >= Wide{transition.start_ms} + transition.length_ms;
    }
    if (stinger.state == StingerState::Opening || !stinger.length_known) {
        return Wide{now_ms} - transition.start_ms >= unplayed_stinger_ms;
    }
    return stinger.video_length_ms <= static_cast<double>(Wide{now_ms} - stinger.video_start_ms);
}

std::vector<std::string> running_transition_stinger_paths(const RunningTransition& transition) {
    std::vector<std::string> out;
    append_paths(transition, out);
    return out;
}

std::vector<std::pair<std::string, std::string>> running_transition_matte_pairs(
    const RunningTransition& transition) {
    std::vector<std::pair<std::string, std::string>> out;
    if (const RunningTransition* earlier = earlier_of(transition)) {
        out = running_transition_matte_pairs(*earlier);
    }
    if (has_stinger(transition) && transition.stinger.matte &&
        transition.stinger.matte->layout == MatteKind::File) {
        out.emplace_back(transition.stinger.matte->file, transition.stinger.path);
    }
    return out;
}

std::vector<Uuid> transition_scene_ids(const RunningTransition& transition) {
    std::vector<Uuid> out;
    if (const RunningTransition* earlier = earlier_of(transition)) {
        out = transition_scene_ids(*earlier);
    } else {
        out.push_back(std::get<Uuid>(transition.from));
    }
    out.push_back(transition.to);
    return out;
}

void advance_canvas_program(ProgramChanges& changes, std::optional<RunningTransition>& running,
                            const ProgramChangeInputs& inputs, const Uuid& canvas,
                            const Uuid& scene, int64_t now_ms) {
    if (running) {
        fold_transition_chain(*running, now_ms);
    }
    if (running && has_stinger(*running) && inputs.stinger_failure &&
        inputs.stinger_failure(running->stinger.path)) {
        running.reset();
    }
    if (running && transition_over(*running, now_ms)) {
        running.reset();
    }
    const auto known = changes.program_scene_by_canvas.find(canvas);
    if (known == changes.program_scene_by_canvas.end()) {
        changes.program_scene_by_canvas.emplace(canvas, scene);
        return;  // a canvas's first program frame starts nothing
    }
    const Uuid previous = std::exchange(known->second, scene);
    if (previous == scene) {
        return;
    }
    if (inputs.scene_exists && !inputs.scene_exists(previous)) {
        running.reset();  // the scene that was on air is gone: a cut
        return;
    }
    TransitionChoice choice = choose_transition(changes, inputs, canvas, previous, scene);
    if (choice.kind.name == "layer_by_layer") {
        const std::optional<uint32_t> planned =
            inputs.plan_layer_changes ? inputs.plan_layer_changes(canvas, previous, scene, choice)
                                      : std::nullopt;
        choice.length_ms = planned.value_or(0);
    }
    const bool stinger = choice.kind.name == "stinger";
    if (choice.kind.name == "cut" || (!stinger && choice.length_ms == 0)) {
        running.reset();
        return;
    }
    TransitionFrom from = previous;
    if (running) {
        std::optional<RunningTransition> removed = std::exchange(running, std::nullopt);
        const std::vector<std::string> playing = running_transition_stinger_paths(*removed);
        std::vector<std::string> wanted;
        if (stinger) {
            wanted.push_back(choice.stinger_path);
            if (choice.matte && choice.matte->layout == MatteKind::File) {
                wanted.push_back(choice.matte->file);
            }
        }
        // One stinger player can't play twice at once: the older transition gives way.
        const bool shares_video = std::any_of(wanted.begin(), wanted.end(), [&](const auto& path) {
            return std::find(playing.begin(), playing.end(), path) != playing.end();
        });
        if (shares_video) {
            from = removed->to;
        } else {
            from = std::make_shared<const RunningTransition>(std::move(*removed));
        }
    }
    running = new_running_transition(std::move(from), scene, choice, now_ms);
    fold_transition_chain(*running, now_ms);
}

void refresh_stinger_timing(RunningTransition& transition,
                            const std::map<std::string, StingerTiming, std::less<>>& facts) {
    if (const RunningTransition* earlier = earlier_of(transition)) {
        RunningTransition copy = *earlier;
        refresh_stinger_timing(copy, facts);
        transition.from = std::make_shared<const RunningTransition>(std::move(copy));
    }
    if (!has_stinger(transition) || facts.empty()) {
        return;
    }
    const auto found = facts.find(transition.stinger.path);
    if (found == facts.end()) {
        return;
    }
    StingerPlayback& stinger = transition.stinger;
    stinger.state = found->second.state;
    stinger.video_start_ms = found->second.video_start_ms;
    stinger.length_known = found->second.length_known;
    stinger.video_length_ms = found->second.video_length_ms;
    stinger.video_fps = found->second.video_fps;
}

}  // namespace tandra::render
