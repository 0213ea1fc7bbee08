#include "automation/triggers/trigger_events_thread.h"

#include <cstdio>
#include <exception>
#include <vector>

#include "automation/triggers/trigger_matchers.h"
#include "model/rules/step_operations.h"
#include "model/state/model_state.h"

namespace tandra {

namespace {

constexpr uint64_t audio_every_ms = 50;
constexpr uint64_t outputs_every_ms = 1000;
constexpr auto longest_wait = std::chrono::milliseconds(50);

const Condition* step_condition(const Step& step) {
    if (const auto* s = std::get_if<StepWaitUntil>(&step)) {
        return &s->when;
    }
    if (const auto* s = std::get_if<StepWhile>(&step)) {
        return &s->when;
    }
    if (const auto* s = std::get_if<StepIf>(&step)) {
        return &s->when;
    }
    return nullptr;
}

bool steps_need_audio(const std::vector<Step>& steps) {
    std::vector<const Step*> flat;
    flatten_steps(steps, flat);
    for (const Step* step : flat) {
        const Condition* condition = step_condition(*step);
        if (condition != nullptr && test_needs_audio(condition->test)) {
            return true;
        }
    }
    return false;
}

bool rule_needs_audio(const Rule& rule) {
    return std::holds_alternative<TriggerAudioLevel>(rule.trigger) ||
           (rule.only_if && test_needs_audio(rule.only_if->test)) || steps_need_audio(rule.steps) ||
           steps_need_audio(rule.else_steps);
}

struct LoopState {
    TriggerState triggers;
    bool audio_read_once = false;
    bool outputs_read_once = false;
    uint64_t last_audio = 0;
    uint64_t last_outputs = 0;
};

uint64_t now_ms(const TriggerEventsInputs& in) {
    const auto since = in.clock->monotonic_ns() - in.started;
    return since.count() <= 0 ? 0 : uint64_t(since.count() / 1000000);
}

void run_loop(std::stop_token stop, TriggerEventsInputs in, Receiver<TriggerEvent> events) {
    LoopState loop;
    TriggerServices services{*in.firing, *in.sampled};
    while (!stop.stop_requested()) {
        const uint64_t now = now_ms(in);
        const std::shared_ptr<const ModelState> snapshot = in.snapshot();
        sync_trigger_state(loop.triggers, services, *snapshot, now);
        bool want_audio = rules_want_audio(*snapshot);
        bool want_outputs = rules_want_outputs(*snapshot);
        if (loop.audio_read_once && elapsed_ms(now, loop.last_audio) < audio_every_ms) {
            want_audio = false;
        }
        if (loop.outputs_read_once && elapsed_ms(now, loop.last_outputs) < outputs_every_ms) {
            want_outputs = false;
        }
        if (want_audio || want_outputs) {
            if (const std::shared_ptr<TriggerSampler> sampler = in.sampler ? in.sampler() : nullptr) {
                Sample sample = sampler->sample(want_audio, want_outputs);
                handle_trigger_event(loop.triggers, services, *snapshot,
                                     trigger_events::Sampled{std::move(sample)}, now);
                if (want_audio) {
                    loop.last_audio = now;
                    loop.audio_read_once = true;
                }
                if (want_outputs) {
                    loop.last_outputs = now;
                    loop.outputs_read_once = true;
                }
            }
        }
        auto event = events.recv_timeout(longest_wait);
        if (event) {
            handle_trigger_event(loop.triggers, services, *in.snapshot(), std::move(*event),
                                 now_ms(in));
        } else if (event.error() == RecvError::Disconnected) {
            return;
        }
    }
}

}  // namespace

bool rules_want_audio(const ModelState& snapshot) {
    for (const auto& [id, rule] : snapshot.rules) {
        if (rule->enabled && rule_needs_audio(*rule)) {
            return true;
        }
    }
    return false;
}

bool rules_want_outputs(const ModelState& snapshot) {
    for (const auto& [id, rule] : snapshot.rules) {
        const Trigger& t = rule->trigger;
        if (rule->enabled &&
            (std::holds_alternative<TriggerOutputState>(t) ||
             std::holds_alternative<TriggerRecording>(t) ||
             std::holds_alternative<TriggerOutputHealth>(t))) {
            return true;
        }
    }
    return false;
}

TriggerEventsThread::TriggerEventsThread(TriggerEventsInputs inputs,
                                         Receiver<TriggerEvent> events)
    : thread_("tandra-trigger-events",
              [](std::stop_token stop, TriggerEventsInputs in, Receiver<TriggerEvent> rx) {
                  try {
                      run_loop(stop, std::move(in), std::move(rx));
                  } catch (const std::exception& e) {
                      std::fprintf(stderr, "tandra-trigger-events: %s\n", e.what());
                  } catch (...) {
                      std::fprintf(stderr, "tandra-trigger-events: stopped by a failure\n");
                  }
              },
              std::move(inputs), std::move(events)) {}

TriggerEventsThread::~TriggerEventsThread() {
    thread_.request_stop();
    if (thread_.joinable()) {
        thread_.join();
    }
}

}  // namespace tandra
