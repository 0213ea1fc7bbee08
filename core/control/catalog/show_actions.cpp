// The show actions on sources that play themselves: a Timer started, paused, reset or given
// time; a neon sign lit or put out; a Clip Wall steered. Each request is one command of the
// model stamped with the request's wall-clock time, so the answer (the state after the edit)
// is computed for that same moment. A finishing focus on a tile that shows a scene waits for
// the focus to land and then cuts the program to that scene.

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <utility>

#include "base/unicode.h"
#include "control/catalog/action_groups.h"
#include "control/catalog/action_readers.h"
#include "control/catalog/remote_edit.h"
#include "control/codec/references.h"
#include "control/topics/model_topics.h"
#include "model/clip_wall/clip_wall_picking.h"
#include "model/clip_wall/clip_wall_settings.h"
#include "model/clip_wall/clip_wall_state.h"
#include "model/commands/commands_live.h"
#include "model/commands/commands_program.h"
#include "model/neon/neon_palettes.h"
#include "model/neon/neon_settings.h"
#include "model/neon/neon_timing.h"
#include "model/state/model_queries.h"

namespace tandra::control {

namespace {

int64_t wall_clock_ms() {
    const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    return std::max<int64_t>(since.count(), 0);
}

// The source "source" names, of the kind; otherwise the kind's refusal.
std::expected<Uuid, ActionError> show_source(const ModelState& state, const json::Value& params,
                                             std::initializer_list<std::string_view> kinds,
                                             std::string_view refusal) {
    const auto id = resolve_source_ref(state, param_text(params, "source").value_or(""), false);
    if (!id) {
        return std::unexpected(action_failure(action_code::not_found, id.error()));
    }
    const Shared<Source>* record = state.sources.find(*id);
    if (record != nullptr) {
        for (std::string_view kind : kinds) {
            if ((*record)->type_id == kind) {
                return *id;
            }
        }
    }
    return std::unexpected(action_failure(action_code::invalid_params, std::string(refusal)));
}

// ---- Timers ----

// Hours, minutes and seconds added together, in whole milliseconds.
std::expected<int64_t, ActionError> read_timer_duration(const json::Value& params) {
    bool given = false;
    double seconds = 0;
    for (const auto& [name, factor] :
         {std::pair<std::string_view, double>{"hours", 3600.0}, {"minutes", 60.0}, {"seconds", 1.0}}) {
        const json::Value* member = params.is_object() ? params.find(name) : nullptr;
        if (member == nullptr || member->is_null()) {
            continue;
        }
        given = true;
        seconds += param_number(params, name).value_or(0.0) * factor;
    }
    if (!given) {
        return std::unexpected(action_failure(action_code::invalid_params,
                                              "give the time in hours, minutes or seconds"));
    }
    const double ms = std::round(seconds * 1000.0);
    if (!std::isfinite(ms) || ms < 0 || ms > 36'000'000'000.0) {
        return std::unexpected(
            action_failure(action_code::invalid_params, "a timer holds from 0 to 10,000 hours"));
    }
    return static_cast<int64_t>(ms);
}

ActionResult timer_action(const ActionCall& call) {
    auto state = open_snapshot(call.context);
    if (!state) {
        return std::unexpected(std::move(state.error()));
    }
    auto source = show_source(**state, call.params, {"tandra.timer"}, "that source isn't a Timer");
    if (!source) {
        return std::unexpected(std::move(source.error()));
    }
    TimerOp op = TimerSet{};
    std::string label = "Set time";
    if (call.method == "timer.start") {
        op = TimerStart{};
        label = "Start timer";
    } else if (call.method == "timer.pause") {
        op = TimerPause{};
        label = "Pause timer";
    } else if (call.method == "timer.toggle") {
        op = TimerToggle{};
        label = "Start or pause timer";
    } else if (call.method == "timer.reset") {
        op = TimerReset{};
        label = "Reset timer";
    } else {
        auto ms = read_timer_duration(call.params);
        if (!ms) {
            return std::unexpected(std::move(ms.error()));
        }
        if (call.method == "timer.add") {
            op = TimerAdd{.ms = *ms};
            label = "Add time";
        } else if (call.method == "timer.remove") {
            op = TimerRemove{.ms = *ms};
            label = "Remove time";
        } else {
            op = TimerSet{.ms = *ms};
        }
    }
    const int64_t at_ms = wall_clock_ms();
    auto sent = run_edit(call.context, call.caller, label,
                         {Command{commands::Timer{.source = *source, .at_ms = at_ms, .op = op}}});
    if (!sent) {
        return std::unexpected(std::move(sent.error()));
    }
    auto after = open_snapshot(call.context);
    if (!after) {
        return std::unexpected(std::move(after.error()));
    }
    const Shared<Source>* record = (*after)->sources.find(*source);
    if (record == nullptr) {
        return action_error(action_code::not_found, "the Timer is gone");
    }
    return json::Object{{"source", uuid_text(*source)},
                        {"timer", timer_state_json((*record)->props, at_ms)}};
}

// ---- Neon signs ----

ActionResult neon_sign_action(const ActionCall& call) {
    auto state = open_snapshot(call.context);
    if (!state) {
        return std::unexpected(std::move(state.error()));
    }
    auto source = show_source(**state, call.params, {"tandra.image", "tandra.timer", "tandra.text"},
                              "that source isn't a text or picture layer");
    if (!source) {
        return std::unexpected(std::move(source.error()));
    }
    const bool ignite = call.method == "neon.ignite";
    const NeonOp op = ignite ? NeonOp::ignite : NeonOp::power_down;
    const int64_t at_ms = wall_clock_ms();
    const std::vector<Run> before = read_neon_runs((*(*state)->sources.find(*source))->props);
    auto sent = run_edit(call.context, call.caller, ignite ? "Neon: ignite" : "Neon: power down",
                         {Command{commands::NeonSign{.source = *source, .op = op, .at_ms = at_ms}}});
    if (!sent) {
        return std::unexpected(std::move(sent.error()));
    }
    auto after = open_snapshot(call.context);
    if (!after) {
        return std::unexpected(std::move(after.error()));
    }
    const Shared<Source>* record = (*after)->sources.find(*source);
    if (record == nullptr) {
        return action_error(action_code::not_found, "the layer is gone");
    }
    const std::vector<Run> runs = read_neon_runs((*record)->props);
    const bool started = !runs.empty() && runs != before && runs.back().op == op;
    return json::Object{
        {"at_ms", started ? json::Value(runs.back().at_ms) : json::Value()},
        {"duration_ms", started ? json::Value(uint64_t{runs.back().ms}) : json::Value()},
        {"on", is_neon_sign((*record)->type_id, (*record)->props)},
        {"source", uuid_text(*source)},
        {"started", started}};
}

std::optional<uint64_t> whole_member(const json::Value& params, std::string_view name) {
    const json::Value* member = params.find(name);
    const auto* whole = member != nullptr ? std::get_if<uint64_t>(&member->data) : nullptr;
    return whole != nullptr ? std::optional<uint64_t>(*whole) : std::nullopt;
}

ActionResult neon_burst(const ActionCall& call) {
    auto state = open_snapshot(call.context);
    if (!state) {
        return std::unexpected(std::move(state.error()));
    }
    auto source = show_source(**state, call.params, {"tandra.image", "tandra.timer", "tandra.text"},
                              "that source isn't a text or picture layer");
    if (!source) {
        return std::unexpected(std::move(source.error()));
    }
    const uint64_t parts = whole_member(call.params, "parts").value_or(3);
    const uint64_t ms = whole_member(call.params, "duration_ms").value_or(1500);
    const std::optional<std::string> color = param_text(call.params, "color");
    auto checked = check_burst_request(static_cast<int64_t>(std::min<uint64_t>(parts, INT64_MAX)),
                                       color ? std::optional<std::string_view>(*color) : std::nullopt,
                                       static_cast<int64_t>(std::min<uint64_t>(ms, INT64_MAX)));
    if (!checked) {
        return invalid_params_error(checked.error().message);
    }
    const int64_t at_ms = wall_clock_ms();
    const std::vector<Burst> before = read_neon_bursts((*(*state)->sources.find(*source))->props);
    auto sent = run_edit(call.context, call.caller, "Neon: light-up burst",
                         {Command{commands::NeonBurst{.source = *source,
                                                      .parts = static_cast<uint32_t>(parts),
                                                      .color = *checked,
                                                      .ms = static_cast<uint32_t>(ms),
                                                      .at_ms = at_ms}}});
    if (!sent) {
        return std::unexpected(std::move(sent.error()));
    }
    auto after = open_snapshot(call.context);
    if (!after) {
        return std::unexpected(std::move(after.error()));
    }
    const Shared<Source>* record = (*after)->sources.find(*source);
    if (record == nullptr) {
        return action_error(action_code::not_found, "the layer is gone");
    }
    const std::vector<Burst> bursts = read_neon_bursts((*record)->props);
    const bool started =
        !bursts.empty() && std::ranges::find(before, bursts.back()) == before.end();
    uint64_t waiting = 0;
    for (const Burst& burst : bursts) {
        waiting += burst.at_ms > at_ms ? 1 : 0;
    }
    return json::Object{
        {"at_ms", started ? json::Value(bursts.back().at_ms) : json::Value()},
        {"duration_ms", started ? json::Value(uint64_t{bursts.back().ms}) : json::Value()},
        {"on", is_neon_sign((*record)->type_id, (*record)->props)},
        {"source", uuid_text(*source)},
        {"started", started},
        {"waiting", waiting}};
}

ActionResult neon_colors(const ActionCall& call) {
    auto state = open_snapshot(call.context);
    if (!state) {
        return std::unexpected(std::move(state.error()));
    }
    auto source = show_source(**state, call.params, {"tandra.image", "tandra.timer", "tandra.text"},
                              "that source isn't a text or picture layer");
    if (!source) {
        return std::unexpected(std::move(source.error()));
    }
    const std::optional<ColorMode> mode = parse_color_mode(param_text(call.params, "mode").value_or(""));
    if (!mode) {
        return param_type_error("mode", "one of own, single, light_ups, cycle, holiday");
    }
    std::optional<Holiday> holiday;
    if (const std::optional<std::string> word = param_text(call.params, "holiday")) {
        holiday = parse_holiday(*word);
        if (!holiday) {
            return param_type_error("holiday", "one of christmas, halloween, valentines, july_4th");
        }
    }
    std::optional<bool> by_date;
    if (const json::Value* given = call.params.find("by_date"); given && given->if_bool()) {
        by_date = *given->if_bool();
    }
    const std::optional<std::string> palette = param_text(call.params, "palette");
    auto changes = neon_color_changes(*mode,
                                      palette ? std::optional<std::string_view>(*palette) : std::nullopt,
                                      holiday, by_date, (*state)->neon_palettes);
    if (!changes) {
        return invalid_params_error(changes.error().message);
    }
    std::vector<Command> commands;
    for (PropertyChange& change : *changes) {
        commands.push_back(commands::SetProperty{
            .node = *source, .key = std::move(change.name), .value = std::move(change.value)});
    }
    auto sent = run_edit(call.context, call.caller, "Neon: set color mode", std::move(commands));
    if (!sent) {
        return std::unexpected(std::move(sent.error()));
    }
    auto after = open_snapshot(call.context);
    if (!after) {
        return std::unexpected(std::move(after.error()));
    }
    const Shared<Source>* record = (*after)->sources.find(*source);
    if (record == nullptr) {
        return action_error(action_code::not_found, "the layer is gone");
    }
    const NeonSettings settings = read_neon_settings((*record)->props);
    const std::vector<NeonPalette>& palettes = (*after)->neon_palettes;
    return json::Object{
        {"accents", settings.accents ? neon_color_mode_name(*settings.accents, palettes)
                                     : std::string("accent")},
        {"by_date", settings.holiday_auto},
        {"holiday", std::string(holiday_name(settings.holiday))},
        {"mode", std::string(color_mode_name(settings.colors))},
        {"on", is_neon_sign((*record)->type_id, (*record)->props)},
        {"palette", neon_color_mode_name(settings.palette, palettes)},
        {"source", uuid_text(*source)}};
}

// ---- Clip walls ----

ActionError give_the_tile() {
    return action_failure(action_code::invalid_params, "give the tile");
}

std::expected<std::optional<uint32_t>, ActionError> tile_param(const json::Value& params) {
    const json::Value* tile = params.is_object() ? params.find("tile") : nullptr;
    if (tile == nullptr || tile->is_null()) {
        return std::nullopt;
    }
    if (const auto* whole = std::get_if<uint64_t>(&tile->data); whole && *whole >= 1 && *whole <= 9999) {
        return static_cast<uint32_t>(*whole);
    }
    return std::unexpected(action_failure(action_code::invalid_params, "tile is a number from 1"));
}

// The scene a finishing focus landed on, once the focus time has passed: the tile's swap when
// it is a scene, still focused and finishing; none otherwise.
std::optional<Uuid> landed_scene(const ModelState& state, const Uuid& wall) {
    const Shared<Source>* record = state.sources.find(wall);
    if (record == nullptr) {
        return std::nullopt;
    }
    const WallState wall_state = read_wall_state((*record)->props);
    if (!wall_state.focus) {
        return std::nullopt;
    }
    const auto swap = wall_state.swaps.find(wall_state.focus->tile);
    if (swap == wall_state.swaps.end() || !state.scenes.contains(swap->second)) {
        return std::nullopt;
    }
    return swap->second;
}

std::expected<std::optional<Uuid>, ActionError> finish_focus(const ActionCall& call, const Uuid& wall,
                                                             int64_t at_ms) {
    auto state = open_snapshot(call.context);
    if (!state) {
        return std::unexpected(std::move(state.error()));
    }
    const std::optional<Uuid> scene = landed_scene(**state, wall);
    if (!scene) {
        return std::nullopt;
    }
    const double focus_ms = clip_wall_settings((*(*state)->sources.find(wall))->props).focus_ms;
    const int64_t until = at_ms + static_cast<int64_t>(std::llround(focus_ms)) + 50;
    const int64_t now = wall_clock_ms();
    if (until > now) {
        std::this_thread::sleep_for(std::chrono::milliseconds(until - now));
    }
    auto later = open_snapshot(call.context);
    if (!later) {
        return std::unexpected(std::move(later.error()));
    }
    const Shared<Source>* record = (*later)->sources.find(wall);
    if (record == nullptr || !read_wall_state((*record)->props).focus_finish ||
        landed_scene(**later, wall) != scene) {
        return std::nullopt;
    }
    const Canvas* canvas = main_canvas(**later);
    if (canvas == nullptr) {
        return std::unexpected(no_canvas_error().error());
    }
    auto sent = run_edit(call.context, call.caller, "Switch scene",
                         {Command{commands::SetProgramWith{
                             .canvas = canvas->id,
                             .scene = *scene,
                             .transition = Transition{.kind = transition_kinds::Cut{},
                                                     .duration_ms = 0,
                                                     .name = std::nullopt,
                                                     .easing = std::nullopt}}}});
    if (!sent) {
        return std::unexpected(std::move(sent.error()));
    }
    return scene;
}

ActionResult clip_wall_action(const ActionCall& call) {
    auto state = open_snapshot(call.context);
    if (!state) {
        return std::unexpected(std::move(state.error()));
    }
    auto wall = show_source(**state, call.params, {"tandra.clip_wall"}, "that source isn't a Clip Wall");
    if (!wall) {
        return std::unexpected(std::move(wall.error()));
    }
    const WallState present = read_wall_state((*(*state)->sources.find(*wall))->props);
    auto tile = tile_param(call.params);
    if (!tile) {
        return std::unexpected(std::move(tile.error()));
    }
    ClipWallOp op = wall_ops::Reset{};
    std::string label = "Reset clip wall";
    bool finishing = false;
    if (call.method == "clipwall.folder") {
        const std::string folder(trim_white_space(param_text(call.params, "folder").value_or("")));
        if (folder.empty()) {
            return invalid_params_error("give the folder");
        }
        op = wall_ops::SetFolder{.folder = folder};
        label = "Clip wall folder";
    } else if (call.method == "clipwall.drift") {
        const std::string action = param_text(call.params, "action").value_or("toggle");
        if (action == "pause") {
            op = wall_ops::Pause{};
            label = "Pause clip wall";
        } else if (action == "resume") {
            op = wall_ops::Resume{};
            label = "Resume clip wall";
        } else if (action == "toggle") {
            op = wall_ops::ToggleDrift{};
            label = "Pause or resume clip wall";
        } else {
            return invalid_params_error("action is pause, resume or toggle");
        }
    } else if (call.method == "clipwall.highlight") {
        op = wall_ops::Highlight{.tile = *tile};
        label = "Highlight tile";
    } else if (call.method == "clipwall.dim_others") {
        op = wall_ops::DimOthers{.on = mode_wanted(call.mode, present.dim_others)};
        label = "Dim other tiles";
    } else if (call.method == "clipwall.swap") {
        if (!*tile) {
            return std::unexpected(give_the_tile());
        }
        std::optional<Uuid> show;
        if (const std::optional<std::string> named = param_text(call.params, "show");
            named && !named->empty()) {
            const auto id = resolve_source_ref(**state, *named, true);
            if (!id) {
                return action_error(action_code::not_found, id.error());
            }
            show = *id;
        }
        op = wall_ops::Swap{.tile = **tile, .show = show};
        label = "Swap tile";
    } else if (call.method == "clipwall.focus") {
        const json::Value* finish = call.params.find("finish");
        finishing = finish != nullptr && *finish == json::Value(true);
        op = wall_ops::Focus{.tile = *tile, .finish = finishing};
        label = "Focus tile";
        finishing = finishing && tile->has_value();
    } else if (call.method == "clipwall.pull_back") {
        op = wall_ops::PullBack{.tile = *tile};
        label = "Pull back from tile";
    } else if (call.method == "clipwall.reshuffle") {
        op = wall_ops::Reshuffle{};
        label = "Reshuffle clip wall";
    }
    const int64_t at_ms = wall_clock_ms();
    auto sent = run_edit(call.context, call.caller, label,
                         {Command{commands::ClipWall{.source = *wall, .at_ms = at_ms, .op = op}}});
    if (!sent) {
        return std::unexpected(std::move(sent.error()));
    }
    std::optional<Uuid> switched_to;
    if (finishing) {
        auto switched = finish_focus(call, *wall, at_ms);
        if (!switched) {
            return std::unexpected(std::move(switched.error()));
        }
        switched_to = *switched;
    }
    auto after = open_snapshot(call.context);
    if (!after) {
        return std::unexpected(std::move(after.error()));
    }
    const Shared<Source>* record = (*after)->sources.find(*wall);
    if (record == nullptr) {
        return action_error(action_code::not_found, "the Clip Wall is gone");
    }
    return json::Object{
        {"clip_wall", clip_wall_state_json((*record)->props, at_ms)},
        {"source", uuid_text(*wall)},
        {"switched_to", switched_to ? json::Value(uuid_text(*switched_to)) : json::Value()}};
}

// A tile wholly (or partly) on the program now, at random or by seed; none when none is.
ActionResult clip_wall_pick_tile(const ActionCall& call) {
    auto state = open_snapshot(call.context);
    if (!state) {
        return std::unexpected(std::move(state.error()));
    }
    auto wall = show_source(**state, call.params, {"tandra.clip_wall"}, "that source isn't a Clip Wall");
    if (!wall) {
        return std::unexpected(std::move(wall.error()));
    }
    double margin = 0.05;
    if (const std::optional<double> given = param_number(call.params, "margin")) {
        if (!(*given >= 0.0 && *given <= 0.45)) {
            return invalid_params_error("margin is from 0 to 0.45");
        }
        margin = *given;
    }
    std::optional<uint64_t> seed;
    if (const json::Value* given = call.params.find("seed")) {
        if (const auto* whole = std::get_if<uint64_t>(&given->data)) {
            seed = *whole;
        }
    }
    const json::Value* partly = call.params.find("partly");
    const std::optional<uint32_t> tile =
        random_wall_tile(**state, std::nullopt, *wall, wall_clock_ms(), margin,
                         partly != nullptr && *partly == json::Value(true), seed);
    return json::Object{{"source", uuid_text(*wall)},
                        {"tile", tile ? json::Value(uint64_t{*tile}) : json::Value()}};
}

// ---- Automations and variables ----

std::expected<Uuid, ActionError> named_automation(const ActionCall& call, const ModelState& state) {
    const auto id = resolve_automation_ref(state, param_text(call.params, "automation").value_or(""));
    if (!id) {
        return std::unexpected(action_failure(action_code::not_found, id.error()));
    }
    return *id;
}

ActionResult automation_run(const ActionCall& call) {
    auto state = open_snapshot(call.context);
    if (!state) {
        return std::unexpected(std::move(state.error()));
    }
    auto id = named_automation(call, **state);
    if (!id) {
        return std::unexpected(std::move(id.error()));
    }
    if (call.context.host == nullptr) {
        return refused_error("automations are stopped");
    }
    HostAnswer answer = call.context.host->run_automation(*id);
    if (!answer) {
        return refused_error(answer.error());
    }
    return json::Object{{"automation", uuid_text(*id)}, {"started", true}};
}

ActionResult automation_enable(const ActionCall& call) {
    auto state = open_snapshot(call.context);
    if (!state) {
        return std::unexpected(std::move(state.error()));
    }
    auto id = named_automation(call, **state);
    if (!id) {
        return std::unexpected(std::move(id.error()));
    }
    const Shared<Rule>* rule = (*state)->rules.find(*id);
    const bool present = rule != nullptr && (*rule)->enabled;
    const bool wanted = mode_wanted(call.mode, present);
    if (wanted != present) {
        auto sent = run_edit(call.context, call.caller,
                             wanted ? "Turn automation on" : "Turn automation off",
                             {Command{commands::SetRuleEnabled{.id = *id, .enabled = wanted}}});
        if (!sent) {
            return std::unexpected(std::move(sent.error()));
        }
    }
    return json::Object{{"automation", uuid_text(*id)}, {"enabled", wanted}};
}

ActionResult variable_set(const ActionCall& call) {
    const std::string name = param_text(call.params, "name").value_or("");
    std::optional<std::string> value;
    if (const json::Value* given = call.params.find("value"); given && !given->is_null()) {
        value = given->if_string() != nullptr ? *given->if_string() : json::to_compact_text(*given);
    }
    if (value && value->empty()) {
        value.reset();
    }
    if (call.context.host == nullptr) {
        return refused_error("Studio isn't running");
    }
    HostAnswer answer = call.context.host->set_variable(name, value);
    if (!answer) {
        return invalid_params_error(answer.error());
    }
    refresh_all_topics(call.context);
    return json::Object{{"name", name}, {"value", value ? json::Value(*value) : json::Value()}};
}

ActionResult dynamic_set_variable(const ActionCall& call) {
    std::optional<std::string> value(trim_white_space(param_text(call.params, "value").value_or("")));
    if (value->empty()) {
        value.reset();
    }
    const std::string variable = param_text(call.params, "variable").value_or("category");
    if (variable != "category" && variable != "title") {
        return invalid_params_error("variable: \"" + variable + "\" isn't one (category, title)");
    }
    if (call.context.host == nullptr) {
        return refused_error("Studio isn't running");
    }
    if (variable == "title") {
        call.context.host->set_dynamic_title(value);
    } else {
        call.context.host->set_dynamic_category(value);
    }
    refresh_all_topics(call.context);
    return json::Object{{"value", value ? json::Value(*value) : json::Value()}, {"variable", variable}};
}

}  // namespace

ActionBody show_action(std::string_view method) {
    static constexpr std::pair<std::string_view, ActionBody> bodies[] = {
        {"timer.start", &timer_action},
        {"timer.pause", &timer_action},
        {"timer.toggle", &timer_action},
        {"timer.reset", &timer_action},
        {"timer.add", &timer_action},
        {"timer.remove", &timer_action},
        {"timer.set", &timer_action},
        {"neon.ignite", &neon_sign_action},
        {"neon.power_down", &neon_sign_action},
        {"neon.burst", &neon_burst},
        {"neon.colors", &neon_colors},
        {"clipwall.folder", &clip_wall_action},
        {"clipwall.drift", &clip_wall_action},
        {"clipwall.highlight", &clip_wall_action},
        {"clipwall.dim_others", &clip_wall_action},
        {"clipwall.swap", &clip_wall_action},
        {"clipwall.focus", &clip_wall_action},
        {"clipwall.pull_back", &clip_wall_action},
        {"clipwall.reshuffle", &clip_wall_action},
        {"clipwall.reset", &clip_wall_action},
        {"clipwall.pick_tile", &clip_wall_pick_tile},
        {"automation.run", &automation_run},
        {"automation.enable", &automation_enable},
        {"variable.set", &variable_set},
        {"dynamic.set_variable", &dynamic_set_variable},
    };
    for (const auto& [name, body] : bodies) {
        if (name == method) {
            return body;
        }
    }
    return nullptr;
}

}  // namespace tandra::control
