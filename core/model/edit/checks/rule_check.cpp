#include "model/edit/checks/rule_check.h"

#include <re2/re2.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "base/overloaded.h"
#include "base/unicode.h"
#include "model/edit/commands/command_handlers.h"
#include "model/state/model_queries.h"
#include "model/neon/neon_palettes.h"
#include "model/neon/neon_settings.h"
#include "model/neon/neon_timing.h"
#include "model/effects/pack_transition_choice.h"
#include "model/rules/rule_hotkey.h"
#include "model/rules/step_operations.h"
#include "model/effects/transition_check.h"

namespace tandra {
namespace {

using Checked = std::expected<void, CommandError>;

const StepVariant& steps_of(const Step& step) {
    return step;
}

constexpr uint32_t hour_ms = 3'600'000;
constexpr size_t max_step_depth = 8;
constexpr size_t max_test_depth = 8;
constexpr size_t max_chat_text_bytes = 4096;
// The automation engine compiles chat patterns with the same limit, so a pattern that passes
// here can be run there.
constexpr int64_t max_regex_program_bytes = 1'048'576;
constexpr int64_t max_timer_ms = 36'000'000'000;  // 10,000 hours

std::unexpected<CommandError> out_of_range(std::string text) {
    return std::unexpected<CommandError>(command_errors::ValueOutOfRange{std::move(text)});
}
std::unexpected<CommandError> unknown(const Uuid& id) {
    return std::unexpected<CommandError>(command_errors::UnknownNode{id});
}

// A 32-bit value in its own shortest digits: 26.1f reads "26.1", not the double's expansion.
std::string float_text(float value) {
    if (!std::isfinite(value)) {
        return plain_decimal(value);
    }
    char digits[32];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    double widened = 0;
    std::from_chars(digits, end, widened);
    return plain_decimal(widened);
}

bool blank(std::string_view text) {
    return trim_white_space(text).empty();
}

// Comparisons written so that not-a-number falls outside every range.
template <typename T>
bool within(T value, T low, T high) {
    return value >= low && value <= high;
}

const Source* find_source(const ModelState& state, const Uuid& id) {
    const Shared<Source>* held = state.sources.find(id);
    return held == nullptr ? nullptr : held->get();
}

// The source, or UnknownNode when it is missing.
std::expected<const Source*, CommandError> existing_source(const ModelState& state,
                                                           const Uuid& id) {
    const Source* source = find_source(state, id);
    if (source == nullptr) {
        return unknown(id);
    }
    return source;
}

Checked existing_scene(const ModelState& state, const Uuid& id) {
    if (!state.scenes.contains(id)) {
        return unknown(id);
    }
    return {};
}

// The source exists and has the type; otherwise UnknownNode or the text.
Checked source_of_type(const ModelState& state, const Uuid& id, std::string_view type,
                       std::string_view refusal) {
    const Source* source = TRY(existing_source(state, id));
    if (source->type_id != type) {
        return out_of_range(std::string(refusal));
    }
    return {};
}

bool watchable_for_stopped_pictures(std::string_view type) {
    return type == "tandra.ndi" || type == "tandra.spout" || type == "tandra.camera" ||
           type == "tandra.game_capture";
}

bool compiles_as_regex(const std::string& pattern) {
    RE2::Options options;
    options.set_max_mem(max_regex_program_bytes);
    options.set_log_errors(false);
    const RE2 compiled(pattern, options);
    return compiled.ok();
}

size_t test_depth(const Condition& condition);

size_t test_list_depth(const std::vector<Condition>& conditions) {
    size_t deepest = 0;
    for (const Condition& c : conditions) {
        deepest = std::max(deepest, test_depth(c));
    }
    return 1 + deepest;
}

size_t test_depth(const Condition& condition) {
    const TestVariant& test = condition.test;
    return std::visit(Overloaded{
                          [](const TestAll& t) { return test_list_depth(t.conditions); },
                          [](const TestAny& t) { return test_list_depth(t.conditions); },
                          [](const TestNot& t) { return 1 + test_depth(*t.condition); },
                          [](const auto&) -> size_t { return 1; },
                      },
                      test);
}

Checked check_test_depth(const Condition& condition) {
    if (test_depth(condition) > max_test_depth) {
        return out_of_range("conditions can nest at most 8 levels");
    }
    return {};
}

Checked check_app_watch(const AppWatch& watch) {
    if (watch.start_ms > hour_ms || watch.stop_ms > hour_ms) {
        return out_of_range("how long it must stay in front, or away, is at most an hour");
    }
    if (const auto* program = std::get_if<AppProgram>(&watch.choice)) {
        if (program->name.find_first_of("\\/") != std::string::npos) {
            return out_of_range(
                "type the program's file name only (League of Legends.exe), not its folder");
        }
    } else if (std::holds_alternative<AppAnyApp>(watch.choice) && blank(watch.title)) {
        return out_of_range(
            "type words the window's title contains, or choose a game or program");
    }
    return {};
}

Checked check_trigger(const ModelState& state, const Trigger& trigger) {
    const TriggerVariant& kind = trigger;
    return std::visit(
        Overloaded{
            [&](const TriggerSceneOnAir& t) { return existing_scene(state, t.scene); },
            [&](const TriggerSceneOffAir& t) { return existing_scene(state, t.scene); },
            [](const TriggerTitleChanged& t) -> Checked {
                if (!t.phrases.empty() && std::ranges::all_of(t.phrases, blank)) {
                    return out_of_range("type a word or phrase to look for in the title");
                }
                return {};
            },
            [&](const TriggerDetect& t) -> Checked {
                if (!state.detectors.contains(t.detector)) {
                    return unknown(t.detector);
                }
                return {};
            },
            [](const TriggerChat& t) -> Checked {
                // -0 passes: it compares equal to 0.
                if (!(std::isfinite(t.minimum) && t.minimum >= 0) ||
                    t.text.size() > max_chat_text_bytes) {
                    return out_of_range(
                        "chat amount must be nonnegative; matching text is at most 4096 bytes");
                }
                if (t.matches == ChatMatch::regex && !compiles_as_regex(t.text)) {
                    return out_of_range("type a valid regular expression");
                }
                return {};
            },
            [](const TriggerOutputHealth& t) -> Checked {
                if (!(std::isfinite(t.threshold) && t.threshold >= 0) || t.duration_ms > hour_ms) {
                    return out_of_range(
                        "health threshold must be nonnegative; duration is at most an hour");
                }
                return {};
            },
            [&](const TriggerAudioLevel& t) -> Checked {
                if (t.source) {
                    TRY(existing_source(state, *t.source));
                }
                if (!within(t.threshold_db, -120.0f, 0.0f) ||
                    !within(t.hysteresis_db, 0.0f, 60.0f) || t.duration_ms > hour_ms) {
                    return out_of_range(
                        "audio threshold is -120–0 dB; hysteresis is 0–60 dB; duration is at "
                        "most an hour");
                }
                return {};
            },
            [&](const TriggerLayerShown& t) -> Checked {
                if (!scene_item_lookup(state, t.item)) {
                    return unknown(t.item);
                }
                return {};
            },
            [&](const TriggerLayerHidden& t) -> Checked {
                if (!scene_item_lookup(state, t.item)) {
                    return unknown(t.item);
                }
                return {};
            },
            [&](const TriggerMediaReached& t) -> Checked {
                TRY(existing_source(state, t.source));
                return check_media_point(state.sources, t.source, t.point);
            },
            [](const TriggerAppInFront& t) { return check_app_watch(t); },
            [](const TriggerAppLeftFront& t) { return check_app_watch(t); },
            [&](const TriggerSourceStopped& t) -> Checked {
                const Source* source = TRY(existing_source(state, t.source));
                if (!watchable_for_stopped_pictures(source->type_id)) {
                    return out_of_range(fmt::format(
                        "\"{}\" can't be watched for stopped pictures: choose an NDI® source, a "
                        "camera or capture card, a game capture or a Spout source (a screen or "
                        "window capture or a web page only sends a picture when something "
                        "changes, and a video ending isn't a source failing)",
                        source->name.text()));
                }
                if (!within<uint32_t>(t.after_ms, 1000, 60000)) {
                    return out_of_range("how long without a new picture is 1–60 s");
                }
                return {};
            },
            [](const auto&) -> Checked { return {}; },
        },
        kind);
}

// The durations of waits and typing, which the engine keeps within an hour.
bool overlong_wait(const Step& step) {
    if (const auto* wait = std::get_if<StepWait>(&steps_of(step))) {
        return wait->ms > hour_ms || (wait->max_ms && *wait->max_ms > hour_ms);
    }
    if (const auto* text = std::get_if<StepSetText>(&steps_of(step))) {
        return text->typing_ms > hour_ms;
    }
    return false;
}

Checked clip_wall_source(const ModelState& state, const Uuid& id) {
    return source_of_type(state, id, "tandra.clip_wall", "only a Clip Wall has tiles");
}

// Nothing for a scene or a source with a picture, else the reason it can't be frozen.
std::optional<std::string> freeze_target_problem(const ModelState& state, const Uuid& id) {
    if (state.scenes.contains(id)) {
        return std::nullopt;
    }
    const Source* source = find_source(state, id);
    if (source == nullptr) {
        return "that source or scene doesn't exist";
    }
    if (source->type_id.starts_with("tandra.audio_")) {
        return fmt::format("{} is a sound, with no picture to freeze", source->name.text());
    }
    return std::nullopt;
}

Checked check_freeze(const ModelState& state, const StepFreeze& s) {
    if (s.node.has_value() == s.wall.has_value()) {
        return out_of_range(
            "freeze a source or scene, or what a clip wall tile shows (one of them)");
    }
    if (s.node) {
        if (auto problem = freeze_target_problem(state, *s.node)) {
            return out_of_range(std::move(*problem));
        }
        return {};
    }
    TRY(clip_wall_source(state, *s.wall));
    if (s.tile.has_value() == s.tile_from.has_value()) {
        return out_of_range(
            "freezing a clip wall tile names the tile (a number, or a step's output)");
    }
    if (s.tile == 0u) {
        return out_of_range("tiles are numbered from 1");
    }
    return {};
}

Checked neon_source(const ModelState& state, const Uuid& id) {
    const Source* source = TRY(existing_source(state, id));
    if (!is_neon_kind(source->type_id)) {
        return out_of_range("only a text or picture layer has a neon sign");
    }
    return {};
}

Checked check_step(const ModelState& state, const Step& step) {
    const StepVariant& kind = step;
    return std::visit(
        Overloaded{
            [](const StepSwitchScene& s) -> Checked {
                if (s.transition) {
                    if (auto fault = validate_transition(*s.transition, pack_transition_rules());
                        !fault) {
                        return out_of_range(std::move(fault.error().message));
                    }
                }
                return {};
            },
            [&](const StepSetText& s) {
                return source_of_type(state, s.source, "tandra.text",
                                      "only a text layer's words can be typed");
            },
            [&](const StepFreezeStill& s) -> Checked {
                if (std::holds_alternative<ShotCaptures>(s.of)) {
                    return out_of_range("a still is taken of one source, a scene or what's on air");
                }
                if (const auto* into = std::get_if<StillIntoSource>(&s.into)) {
                    return source_of_type(state, into->source, "tandra.image",
                                          "a still goes into a picture source");
                }
                if (s.save_to && blank(*s.save_to)) {
                    return out_of_range("choose a folder to save the still in");
                }
                return {};
            },
            [](const StepSetVolume& s) -> Checked {
                if (s.gain_db && !within(*s.gain_db, -100.0f, 26.0f)) {
                    return out_of_range(
                        fmt::format("volume {} dB (-100 to 26)", float_text(*s.gain_db)));
                }
                return {};
            },
            [](const StepSetVariable& s) -> Checked {
                if (!is_valid_variable_name(s.name)) {
                    return out_of_range(fmt::format(
                        "\"{}\" can't be a variable name (letters, digits, spaces and _ - . : "
                        "only)",
                        s.name));
                }
                return {};
            },
            [](const StepAssign& s) -> Checked {
                if (!is_valid_variable_name(s.name)) {
                    return out_of_range("choose a valid variable name or step label");
                }
                return {};
            },
            [](const StepLabel& s) -> Checked {
                if (!is_valid_variable_name(s.name)) {
                    return out_of_range("choose a valid variable name or step label");
                }
                return {};
            },
            [](const StepWaitUntil& s) -> Checked {
                TRY(check_test_depth(s.when));
                if (s.timeout_ms > hour_ms) {
                    return out_of_range("a wait can be at most an hour");
                }
                return {};
            },
            [](const StepWhile& s) { return check_test_depth(s.when); },
            [](const StepIf& s) { return check_test_depth(s.when); },
            [](const StepFor& s) -> Checked {
                if (s.ms > hour_ms) {
                    return out_of_range("a wait can be at most an hour");
                }
                return {};
            },
            [&](const StepTimer& s) -> Checked {
                TRY(source_of_type(state, s.source, "tandra.timer",
                                   "only a Timer has a time to change"));
                const int64_t ms = std::visit(
                    Overloaded{
                        [](const TimerAdd& op) { return op.ms; },
                        [](const TimerRemove& op) { return op.ms; },
                        [](const TimerSet& op) { return op.ms; },
                        [](const auto&) -> int64_t { return 0; },
                    },
                    s.op);
                if (!within<int64_t>(ms, 0, max_timer_ms)) {
                    return out_of_range("a timer's time is from 0 to 10,000 hours");
                }
                return {};
            },
            [&](const StepClipWall& s) -> Checked {
                TRY(clip_wall_source(state, s.source));
                return check_wall_op(state, s.source, s.op);
            },
            [&](const StepClipWallPick& s) -> Checked {
                if (s.scene) {
                    TRY(existing_scene(state, *s.scene));
                }
                TRY(clip_wall_source(state, s.source));
                if (!within(s.margin, 0.0, 0.45)) {
                    return out_of_range("the margin is from 0 to 0.45");
                }
                return {};
            },
            [&](const StepFreeze& s) { return check_freeze(state, s); },
            [&](const StepNeonSign& s) { return neon_source(state, s.source); },
            [&](const StepNeonBurst& s) -> Checked {
                TRY(neon_source(state, s.source));
                std::optional<std::string_view> color;
                if (s.color) {
                    color = *s.color;
                }
                if (auto burst = check_burst_request(s.parts, color, s.duration_ms); !burst) {
                    return out_of_range(std::move(burst.error().message));
                }
                return {};
            },
            [&](const StepNeonColors& s) -> Checked {
                TRY(neon_source(state, s.source));
                std::optional<std::string_view> palette;
                if (s.palette) {
                    palette = *s.palette;
                }
                if (auto changes = neon_color_changes(s.mode, palette, s.holiday, s.by_date,
                                                      state.neon_palettes);
                    !changes) {
                    return out_of_range(std::move(changes.error().message));
                }
                return {};
            },
            [](const auto&) -> Checked { return {}; },
        },
        kind);
}

// Every media test of the rule's conditions, walked from a stack as the engine reads them.
Checked check_media_tests(const ModelState& state, const Rule& rule,
                          const std::vector<const Step*>& flat) {
    std::vector<const Condition*> stack;
    if (rule.only_if) {
        stack.push_back(&*rule.only_if);
    }
    for (const Step* step : flat) {
        if (const auto* s = std::get_if<StepWaitUntil>(&steps_of(*step))) {
            stack.push_back(&s->when);
        } else if (const auto* w = std::get_if<StepWhile>(&steps_of(*step))) {
            stack.push_back(&w->when);
        } else if (const auto* i = std::get_if<StepIf>(&steps_of(*step))) {
            stack.push_back(&i->when);
        }
    }
    while (!stack.empty()) {
        const Condition* condition = stack.back();
        stack.pop_back();
        const TestVariant& test = condition->test;
        if (const auto* all = std::get_if<TestAll>(&test)) {
            for (const Condition& c : all->conditions) {
                stack.push_back(&c);
            }
        } else if (const auto* any = std::get_if<TestAny>(&test)) {
            for (const Condition& c : any->conditions) {
                stack.push_back(&c);
            }
        } else if (const auto* inverted = std::get_if<TestNot>(&test)) {
            stack.push_back(&*inverted->condition);
        } else if (const auto* media = std::get_if<TestMediaProgress>(&test)) {
            TRY(check_media_point(state.sources, media->source, media->point));
        }
    }
    return {};
}

}  // namespace

std::expected<void, CommandError> check_media_point(const IdMap<Source>& sources,
                                                    const Uuid& source, const MediaPoint& point) {
    if (auto problem = media_point_problem(point)) {
        return out_of_range(std::move(*problem));
    }
    const Shared<Source>* held = sources.find(source);
    if (held != nullptr && (*held)->type_id != "tandra.media") {
        return out_of_range(
            fmt::format("\"{}\" isn't a video or sound: only a media source plays to a point",
                        (*held)->name.text()));
    }
    return {};
}

std::expected<void, CommandError> check_rule(const ModelState& state, const Rule& rule) {
    if (blank(rule.name)) {
        return std::unexpected(command_errors::InvalidName{"an automation needs a name"});
    }
    TRY(check_trigger(state, rule.trigger));
    if (rule.steps.empty()) {
        return out_of_range("an automation needs at least one step");
    }
    if (std::max(step_list_depth(rule.steps), step_list_depth(rule.else_steps)) >
        max_step_depth) {
        return out_of_range(fmt::format("Ifs can sit at most {} deep", max_step_depth));
    }
    std::vector<const Step*> flat;
    flatten_steps(rule.steps, flat);
    flatten_steps(rule.else_steps, flat);
    if (!std::holds_alternative<TriggerDetect>(static_cast<const TriggerVariant&>(rule.trigger))) {
        for (const Step* step : flat) {
            const auto* mirror = std::get_if<StepShowInMirror>(&steps_of(*step));
            if (mirror != nullptr && !mirror->source) {
                return out_of_range("\"the screen that saw it\" needs a Duvuva Zizovu trigger");
            }
        }
    }
    if (std::ranges::any_of(flat, [](const Step* step) { return overlong_wait(*step); })) {
        return out_of_range("a wait or typing can be at most an hour");
    }
    if (rule.only_if) {
        TRY(check_test_depth(*rule.only_if));
    }
    for (const Step* step : flat) {
        TRY(check_step(state, *step));
    }
    TRY(check_media_tests(state, rule, flat));
    if (rule.hotkey && !is_watchable_hotkey(*rule.hotkey)) {
        return out_of_range(
            fmt::format("\"{}\" isn't a key combination Studio can watch", *rule.hotkey));
    }
    return {};
}

}  // namespace tandra
