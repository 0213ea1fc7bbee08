#include "automation/triggers/detect_loop.h"

#include <algorithm>
#include <chrono>

#include "automation/firelog/fire_log.h"
#include "automation/firelog/fire_pictures.h"
#include "automation/firelog/fire_records.h"
#include "automation/triggers/frame_store.h"
#include "automation/triggers/paced_thread.h"
#include "automation/triggers/rule_firing.h"
#include "automation/triggers/source_names.h"
#include "detect/evaluation/evaluate_detector.h"
#include "model/state/model_queries.h"
#include "model/state/model_state.h"

namespace tandra {

namespace {

// The frame clock marks BGRA frames with bit 0 of the kind byte.
constexpr uint8_t bgra_frame = 1;

detect::FrameTable frame_table(const std::map<Uuid, FrameSlot>& slots) {
    detect::FrameTable table;
    for (const auto& [id, slot] : slots) {
        table[id] = detect::FrameView{slot.frame, slot.sequence, slot.width, slot.height,
                                      (slot.kind & bgra_frame) != 0};
    }
    return table;
}

}  // namespace

uint32_t detector_interval_ms(uint32_t rate_hz) { return 1000 / std::clamp(rate_hz, 1u, 30u); }

DetectLoop::DetectLoop(DetectLoopInputs inputs)
    : in_(std::move(inputs)), pool_(detect_workers(in_.processors, 4)) {}

bool DetectLoop::pass() {
    const std::shared_ptr<const ModelState> snapshot = in_.snapshot();
    const auto enabled = [&](const Uuid& id) {
        const auto* d = snapshot->detectors.find(id);
        return d != nullptr && (*d)->enabled;
    };
    bool any_enabled = false;
    std::set<Uuid> watched;
    for (const auto& [id, detector] : snapshot->detectors) {
        if (detector->enabled) {
            any_enabled = true;
            for (const Watch& w : detector->watch) {
                watched.insert(w.source);
            }
        }
    }
    const bool work = any_enabled || !detectors_.empty();
    const int64_t pass_time = in_.clock->unix_ms();

    std::erase_if(detectors_, [&](const auto& entry) { return !enabled(entry.first); });
    std::erase_if(triggers_,
                  [&](const auto& entry) { return !snapshot->rules.contains(entry.first); });
    release_idle_triggers(*snapshot, enabled);
    in_.frames->keep_only(watched);
    const std::map<Uuid, FrameSlot> slots = in_.frames->copy();
    const detect::FrameTable frames = frame_table(slots);
    std::vector<detect::DetectorOutcome> statuses;
    {
        std::lock_guard lock(status_mutex_);
        statuses = statuses_;
    }
    std::erase_if(statuses, [&](const detect::DetectorOutcome& o) {
        return !detectors_.contains(o.detector) && !enabled(o.detector);
    });

    std::vector<Job> jobs;
    std::optional<std::set<Uuid>> showing[2];  // mirrors not counted, counted
    for (const auto& [id, detector] : snapshot->detectors) {
        if (!detector->enabled) {
            continue;
        }
        auto carried = detectors_.find(id);
        if (carried != detectors_.end() && carried->second.next_due_ms > pass_time) {
            continue;
        }
        Job job;
        if (carried != detectors_.end()) {
            job.job.state = std::move(carried->second.state);
            detectors_.erase(carried);
        }
        job.next_due_ms = pass_time + detector_interval_ms(detector->rate_hz);
        job.job.detector = *detector;
        if (detector->only_while_showing) {
            auto& seen = showing[detector->showing_counts_mirrors ? 1 : 0];
            if (!seen) {
                seen = on_air_walk(*snapshot, pass_time, detector->showing_counts_mirrors);
            }
            for (const Watch& w : detector->watch) {
                if (!seen->contains(w.source)) {
                    job.job.paused.insert(w.source);
                }
            }
        }
        jobs.push_back(std::move(job));
    }

    pool_.run(jobs.size(), [&](size_t i) {
        const auto start = std::chrono::steady_clock::now();
        jobs[i].outcome = detect::evaluate_detector(jobs[i].job, frames, *in_.words, pass_time);
        jobs[i].cost_ms = std::chrono::duration<double, std::milli>(
                              std::chrono::steady_clock::now() - start)
                              .count();
    });

    for (Job& job : jobs) {
        const Detector& detector = job.job.detector;
        detectors_[detector.id] = Carried{std::move(job.job.state), job.next_due_ms};
        in_.firing->add_detector_cost(detector.id, detector.name, job.cost_ms);
        std::erase_if(statuses, [&](const auto& o) { return o.detector == detector.id; });
        const std::vector<detect::RuleOutcome> rules = match_detect_rules(
            *in_.firing, *snapshot, detector, job.outcome.states, pass_time, triggers_);
        if (in_.fire_log != nullptr && in_.fire_log->enabled()) {
            record_fires(*snapshot, detector, job.outcome, rules, pass_time);
        }
        job.outcome.detector = detector.id;
        statuses.push_back(std::move(job.outcome));
    }
    {
        std::lock_guard lock(status_mutex_);
        statuses_ = std::move(statuses);
    }
    return work;
}

void DetectLoop::release_idle_triggers(const ModelState& snapshot,
                                       const std::function<bool(const Uuid&)>& enabled) {
    // A trigger whose detector was disabled or deleted would otherwise stay on, its put-back
    // pending, until the detector ran again: it is turned off and its rule ended now.
    for (auto& [rule_id, state] : triggers_) {
        const auto* rule = snapshot.rules.find(rule_id);
        const auto* t = rule ? std::get_if<TriggerDetect>(&(*rule)->trigger) : nullptr;
        if (state.on && (t == nullptr || !enabled(t->detector))) {
            state = DetectTriggerState{};
            in_.firing->end_rule_trigger(rule_id, snapshot);
        }
    }
}

void DetectLoop::record_fires(const ModelState& snapshot, const Detector& detector,
                              const detect::DetectorOutcome& outcome,
                              const std::vector<detect::RuleOutcome>& rules, int64_t at_ms) {
    const size_t paired = std::min(outcome.details.size(), detector.watch.size());
    const std::vector<Reference> references = detect::reference_list(detector);
    for (size_t j = 0; j < paired; ++j) {
        const detect::WatchDetail& detail = outcome.details[j];
        if (!detail.change) {
            continue;  // not examined, or no change
        }
        const auto [before, after] = *detail.change;
        const bool enter = after == detect::WatchState::on;
        if (!enter && before != detect::WatchState::on) {
            continue;
        }
        const Watch& watch = detector.watch[j];
        FireEvent event = firelog::new_fire_event(enter ? FireSide::enter : FireSide::exit, at_ms,
                                                  detector, watch.source);
        event.source_name = source_name_or_empty(snapshot, watch.source);
        event.role = watch.role;
        if (j < outcome.watches.size() && outcome.watches[j].has_score) {
            event.score = outcome.watches[j].score;
        }
        detect::build_reference_scores(references, 0, detail, detector.region, event.references);
        std::tie(event.matched, event.runner_up) =
            firelog::rank_references(event.references, detector.all_pictures);
        detect::describe_rule_outcomes(rules, event.kind, snapshot, event.rules);
        if (after == detect::WatchState::undecided) {
            event.reason = "frames stopped";
        }
        firelog::FirePictures pictures;
        if (detail.frame && detail.frame->pixels) {
            const detect::FrameView& frame = *detail.frame;
            event.frame_size = std::array<uint32_t, 2>{frame.width, frame.height};
            if (enter) {
                std::optional<firelog::PictureRegion> region;
                if (event.matched) {
                    region = event.matched->found_at.value_or(event.matched->region);
                }
                pictures = firelog::make_fire_pictures(frame.width, frame.height, *frame.pixels,
                                                       frame.bgra, region);
            }
        }
        in_.fire_log->record_fire(std::move(event), std::move(pictures));
    }
}

std::vector<detect::DetectorOutcome> DetectLoop::statuses() const {
    std::lock_guard lock(status_mutex_);
    return statuses_;
}

DetectThread::DetectThread(DetectLoopInputs inputs)
    : loop_(std::make_shared<DetectLoop>(std::move(inputs))),
      thread_(start_paced_thread("tandra-detect", [loop = loop_] {
          return std::chrono::milliseconds(loop->pass() ? 15 : 250);
      })) {}

}  // namespace tandra
