#include "automation/engine/runs/evaluate_test.h"

#include <algorithm>
#include <optional>

#include "automation/engine/engine_state.h"
#include "automation/engine/runs/run_values.h"
#include "automation/engine/steps/step_runner.h"
#include "model/rules/condition_facts.h"
#include "model/scans/main_program_scene.h"
#include "model/state/model_queries.h"

namespace tandra {

namespace {

std::string step_text(uint64_t step) { return "step " + std::to_string(step) + ": "; }

std::string gone(uint64_t step) {
    return step_text(step) + "the layer, effect, source or scene it checks no longer exists";
}

std::string test_kind(const Test& test) {
    if (const auto* unknown = std::get_if<TestUnknown>(&test)) {
        const json::Value* kind = unknown->object.find("kind");
        return kind && kind->is_string() ? std::get<std::string>(kind->data) : std::string();
    }
    return std::string(test_tag(test));
}

// One node's evaluation, with what it observed and what it compared with.
struct Node {
    std::optional<LogicValue> observed;
    std::optional<LogicValue> expected;
};

bool is_on_air(const ModelState& state, const Uuid& scene) {
    return main_program_scene(state) == scene;
}

class Evaluator {
  public:
    Evaluator(EngineState& engine, uint64_t step, const FireContext& fire, RunState& run)
        : engine_(engine), step_(step), fire_(fire), run_(run) {}

    TestResult node(const Condition& condition) {
        if (condition_depth(condition) > most_nesting) {
            return std::unexpected("conditions can nest at most 8 levels");
        }
        Node seen;
        TestResult raw = kind(condition.test, seen);
        ConditionRecord record{test_kind(condition.test), std::nullopt, seen.observed,
                               seen.expected, std::nullopt};
        TestResult answer = raw;
        if (raw) {
            if (!record.observed) {
                record.observed = LogicValue(*raw);
            }
            answer = condition.negated ? !*raw : *raw;
            record.value = *answer;
        } else {
            record.message = raw.error();
        }
        if (run_.conditions.size() < condition_log_limit) {
            run_.conditions.push_back(std::move(record));
        }
        return answer;
    }

  private:
    TestResult kind(const Test& test, Node& seen) {
        const std::shared_ptr<const ModelState> state = engine_snapshot(engine_);
        return std::visit([&](const auto& t) { return check(t, *state, seen); }, test);
    }

    TestResult check(const TestAll& all, const ModelState&, Node&) {
        for (const Condition& child : all.conditions) {
            TestResult answer = node(child);
            if (!answer || !*answer) {
                return answer;
            }
        }
        return true;
    }
    TestResult check(const TestAny& any, const ModelState&, Node&) {
        for (const Condition& child : any.conditions) {
            TestResult answer = node(child);
            if (!answer || *answer) {
                return answer;
            }
        }
        return false;
    }
    TestResult check(const TestNot& inverted, const ModelState&, Node&) {
        TestResult answer = node(*inverted.condition);
        if (!answer) {
            return answer;
        }
        return !*answer;
    }
    TestResult check(const TestCompare& compare, const ModelState&, Node& seen) {
        const LogicValues variables = run_variables(engine_, fire_, run_);
        auto left = evaluate_expression(compare.left, variables);
        if (!left) {
            return std::unexpected(left.error());
        }
        seen.observed = *left;
        auto right = evaluate_expression(compare.right, variables);
        if (!right) {
            return std::unexpected(right.error());
        }
        seen.expected = *right;
        return compare_values(*left, compare.op, *right);
    }
    TestResult check(const TestTimeWindow& window, const ModelState&, Node&) {
        const bool days_ok = std::all_of(window.days.begin(), window.days.end(),
                                         [](uint8_t day) { return day <= 6; });
        if (!days_ok || window.start_minute > 1439 || window.end_minute >= 1440) {
            return std::unexpected("choose weekdays and times within a day");
        }
        const EngineLocalTime local = engine_.clock->local_time();
        const unsigned now = local.hour * 60u + local.minute;
        auto has_day = [&](unsigned day) {
            return std::find(window.days.begin(), window.days.end(), day) != window.days.end();
        };
        if (window.start_minute <= window.end_minute) {
            return has_day(local.weekday) && window.start_minute <= now && now < window.end_minute;
        }
        const unsigned day = now < window.end_minute ? (local.weekday + 6u) % 7u : local.weekday;
        if (!has_day(day)) {
            return false;
        }
        return now < window.end_minute || now >= window.start_minute;
    }
    TestResult check(const TestAudioLevel& level, const ModelState&, Node& seen) {
        std::optional<float> db;
        {
            auto sampled = engine_.sampled.strict();
            if (sampled->audio) {
                if (auto found = sampled->audio->find(level.source); found != sampled->audio->end()) {
                    db = found->second;
                }
            }
        }
        if (!db) {
            return std::unexpected("the audio level is unavailable");
        }
        seen.observed = LogicValue(static_cast<double>(*db));
        seen.expected = LogicValue(level.db);
        return compare_values(*seen.observed, level.op, *seen.expected);
    }
    TestResult check(const TestSceneOnAir& scene, const ModelState& state, Node&) {
        return is_on_air(state, scene.scene);
    }
    TestResult check(const TestLayerVisible& layer, const ModelState& state, Node&) {
        auto found = scene_item_lookup(state, layer.item);
        if (!found) {
            return std::unexpected(gone(step_));
        }
        return found->item.visible;
    }
    TestResult check(const TestFilterEnabled& filter, const ModelState& state, Node&) {
        const Filter* found = find_filter(state, filter.filter);
        if (!found) {
            return std::unexpected(gone(step_));
        }
        return found->enabled;
    }
    TestResult check(const TestMuted& muted, const ModelState& state, Node&) {
        const auto* source = state.sources.find(muted.source);
        if (!source) {
            return std::unexpected(gone(step_));
        }
        return (*source)->audio.has_value() && (*source)->audio->muted;
    }
    TestResult check(const TestOutputActive& output, const ModelState&, Node&) {
        auto host = host_for(engine_, step_, "checking an output");
        if (!host) {
            return std::unexpected(host.error());
        }
        std::optional<bool> on = (*host)->output_on(output.output);
        if (!on) {
            return std::unexpected(output_unknown_message(step_, output.output));
        }
        return *on;
    }
    TestResult check(const TestText& text, const ModelState&, Node&) {
        auto rendered = render_run_text(engine_, text.text, fire_, run_);
        if (!rendered) {
            return std::unexpected(rendered.error());
        }
        auto value = render_run_text(engine_, text.value, fire_, run_);
        if (!value) {
            return std::unexpected(value.error());
        }
        return text_matches(text.matches, *rendered, *value);
    }
    TestResult settled(SettleOutcome outcome) {
        if (outcome == SettleOutcome::missing) {
            return std::unexpected(gone(step_));
        }
        return outcome == SettleOutcome::settled;
    }
    TestResult check(const TestLayerSettled& layer, const ModelState& state, Node&) {
        return settled(layer_settled(state, layer.item, engine_.clock->unix_ms(),
                                     current_transition_state(engine_)));
    }
    TestResult check(const TestSceneSettled& scene, const ModelState& state, Node&) {
        return settled(scene_settled(state, scene.scene, engine_.clock->unix_ms(),
                                     current_transition_state(engine_)));
    }
    TestResult check(const TestSourceText& wanted, const ModelState& state, Node& seen) {
        const auto* source = state.sources.find(wanted.source);
        if (!source) {
            return std::unexpected(gone(step_));
        }
        const auto* text = property_if<ValueKind::text>((*source)->props, "text");
        const std::string shown = text ? text->text : std::string();
        bool typing = engine_.typing.strict()->contains(wanted.source);
        if (!typing) {
            typing = text_revealing(state, wanted.source, engine_.clock->unix_ms(),
                                    current_transition_state(engine_));
        }
        auto value = render_run_text(engine_, wanted.value, fire_, run_);
        if (!value) {
            return std::unexpected(value.error());
        }
        seen.observed = LogicValue(shown);
        seen.expected = LogicValue(*value);
        if (!text_matches(wanted.matches, shown, *value)) {
            return false;
        }
        return !wanted.typing || *wanted.typing == typing;
    }
    TestResult check(const TestMediaProgress& media, const ModelState& state, Node& seen) {
        const auto* source = state.sources.find(media.source);
        if (!source) {
            return std::unexpected(gone(step_));
        }
        if ((*source)->type_id != "tandra.media") {
            return std::unexpected(step_text(step_) + std::string((*source)->name.text()) +
                                   " isn't a video or sound");
        }
        seen.expected = LogicValue(std::visit(
            [](const auto& point) -> double {
                using P = std::decay_t<decltype(point)>;
                if constexpr (std::is_same_v<P, MediaPercent>) {
                    return point.percent;
                } else if constexpr (std::is_same_v<P, MediaSecondsLeft>) {
                    return point.seconds;
                } else {
                    return 1;
                }
            },
            media.point));
        std::shared_ptr<EngineHost> host = *engine_.host.strict();
        const std::optional<MediaSample> status =
            host ? host->media_status(media.source) : std::nullopt;
        if (!status) {
            return false;  // nothing plays it: the point is not reached
        }
        if (auto measure = media_point_sampled(media.point, *status)) {
            seen.observed = LogicValue(*measure);
        }
        return media_point_reached(media.point, *status);
    }
    TestResult check(const TestUnknown&, const ModelState&, Node&) {
        return std::unexpected("this condition needs a newer version of Studio");
    }

    EngineState& engine_;
    uint64_t step_;
    const FireContext& fire_;
    RunState& run_;
};

}  // namespace

TestResult evaluate_test(EngineState& engine, const Condition& test, uint64_t step_number,
                         const FireContext& fire, RunState& run) {
    return Evaluator(engine, step_number, fire, run).node(test);
}

SettleSample current_transition_state(EngineState& engine) {
    SettleSample sample;
    const SwitchRecord record = *engine.switch_record.strict();
    if (record.at_ms && record.timed && record.canvas &&
        engine.clock->unix_ms() < record.unix_ms + static_cast<int64_t>(record.duration_ms)) {
        sample.transitions.push_back(RunningTransition{*record.canvas, record.from, record.to,
                                                       record.unix_ms, record.duration_ms, false,
                                                       false, std::nullopt});
    }
    return sample;
}

}  // namespace tandra
