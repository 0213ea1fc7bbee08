#include "automation/triggers/front_apps.h"

#include <algorithm>

#include "automation/triggers/paced_thread.h"
#include "base/unicode.h"
#include "capture/targets/window_games.h"
#include "model/rules/condition_facts.h"
#include "model/state/model_state.h"

namespace tandra {

namespace {

bool wants_game(const AppWatch& t) { return std::holds_alternative<AppAnyGame>(t.choice); }
bool wants_any(const AppWatch& t) { return std::holds_alternative<AppAnyApp>(t.choice); }

std::string file_name(std::string_view path) {
    const size_t cut = path.find_last_of("/\\");
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

// The label the reasons name the app by: an any-app trigger's window title in quotation marks,
// else the app's display name.
std::string app_label(const AppWatch& trigger, const FrontApp& app) {
    if (wants_any(trigger) && !app.window.empty()) {
        return "\"" + app.window + "\"";
    }
    return front_app_name(app.program);
}

const AppWatch* app_watch(const Trigger& trigger) {
    if (const auto* t = std::get_if<TriggerAppInFront>(&trigger)) {
        return t;
    }
    if (const auto* t = std::get_if<TriggerAppLeftFront>(&trigger)) {
        return t;
    }
    return nullptr;
}

}  // namespace

std::vector<std::string> collect_known_games(const ModelState& snapshot) {
    std::vector<std::string> games;
    for (const auto& [id, source] : snapshot.sources) {
        const Value* value = find_property(source->props, "known_games");
        const auto* held = value ? std::get_if<PropertyOpaque>(value) : nullptr;
        if (held == nullptr || !held->value.is_array()) {
            continue;
        }
        for (std::string& stem : capture::known_game_stems(std::get<json::Array>(held->value.data))) {
            if (std::ranges::find(games, stem) == games.end()) {
                games.push_back(std::move(stem));
            }
        }
    }
    return games;
}

std::string front_app_name(std::string_view program) {
    std::string name = file_name(program);
    if (name.size() >= 4 && to_lower(std::string_view(name).substr(name.size() - 4)) == ".exe") {
        name.resize(name.size() - 4);
    }
    return name;
}

std::optional<std::string> match_front_app(const AppWatch& trigger, const FrontWindow& window,
                                           std::span<const std::string> known_games,
                                           uint32_t own_pid) {
    if (window.pid != 0 && window.pid == own_pid) {
        return std::nullopt;
    }
    std::string label;
    if (wants_game(trigger)) {
        auto game = capture::recognise_game(
            window.executable, window.program.empty() ? file_name(window.executable) : window.program,
            known_games);
        if (!game) {
            return std::nullopt;
        }
        label = std::move(*game);
    } else if (const auto* named = std::get_if<AppProgram>(&trigger.choice)) {
        const std::string wanted = capture::executable_stem(trim_white_space(named->name));
        if (wanted.empty() || (wanted != capture::executable_stem(window.executable) &&
                               wanted != capture::executable_stem(window.program))) {
            return std::nullopt;
        }
    }
    const std::string_view title = trim_white_space(trigger.title);
    if (title.empty()) {
        return wants_any(trigger) ? std::nullopt : std::optional(label);
    }
    if (!text_matches(TextMatch::contains, window.title, title)) {
        return std::nullopt;
    }
    return label;
}

FrontApp front_app_record(const FrontWindow& window, std::string label) {
    return FrontApp{window.program.empty() ? file_name(window.executable) : window.program,
                    window.title, window.window, std::move(label)};
}

AppEvent update_front_watch(FrontWatch& watch, const AppWatch& trigger,
                            const std::optional<FrontWindow>& window,
                            std::span<const std::string> known_games, uint32_t own_pid,
                            const std::function<bool(uint64_t)>& window_alive,
                            std::chrono::nanoseconds now) {
    const auto waited = [&](const std::optional<std::chrono::nanoseconds>& since) {
        return since && now > *since ? now - *since : std::chrono::nanoseconds(0);
    };
    std::optional<std::string> label;
    if (window) {
        label = match_front_app(trigger, *window, known_games, own_pid);
    }
    if (label) {
        if (!watch.initialized) {
            watch.initialized = true;
            watch.current = front_app_record(*window, *label);
            return app_events::Nothing{};
        }
        if (!watch.current) {
            if (!watch.enter_since) {
                watch.enter_since = now;
            }
            if (waited(watch.enter_since) < std::chrono::milliseconds(trigger.start_ms)) {
                return app_events::Nothing{};
            }
            watch.enter_since.reset();
            watch.current = front_app_record(*window, *label);
            return app_events::CameToFront{*watch.current};
        }
        watch.leave_since.reset();
        FrontApp now_in_front = front_app_record(*window, *label);
        if (now_in_front.handle != watch.current->handle ||
            now_in_front.window != watch.current->window) {
            watch.current = std::move(now_in_front);
        }
        return app_events::Nothing{};
    }
    if (!watch.initialized) {
        watch.initialized = true;
        watch.current.reset();
        return app_events::Nothing{};
    }
    if (!watch.current) {
        watch.enter_since.reset();
        return app_events::Nothing{};
    }
    if (!window_alive(watch.current->handle)) {
        watch.leave_since.reset();
        FrontApp gone = std::move(*watch.current);
        watch.current.reset();
        return app_events::LeftFront{std::move(gone), true};
    }
    if (!watch.leave_since) {
        watch.leave_since = now;
    }
    if (waited(watch.leave_since) < std::chrono::milliseconds(trigger.stop_ms)) {
        return app_events::Nothing{};
    }
    watch.leave_since.reset();
    FrontApp gone = std::move(*watch.current);
    watch.current.reset();
    return app_events::LeftFront{std::move(gone), false};
}

TriggerFields front_window_variables(const FrontApp& app) {
    TriggerFields fields;
    const std::pair<const char*, std::string> values[] = {
        {"app", front_app_name(app.program)}, {"window", app.window}, {"program", app.program}};
    for (const auto& [name, value] : values) {
        fields[std::string("front.") + name] = value;
        fields[std::string("trigger.") + name] = value;
    }
    return fields;
}

void FrontAppPass::pass(const ModelState& snapshot, ForegroundWatcher* watcher, RuleFiring& firing,
                        uint32_t own_pid, std::chrono::nanoseconds now) {
    std::vector<const Rule*> rules;
    for (const auto& [id, rule] : snapshot.rules) {
        if (rule->enabled && app_watch(rule->trigger) != nullptr) {
            rules.push_back(rule.get());
        }
    }
    std::erase_if(states_, [&](const auto& entry) {
        return std::ranges::none_of(rules, [&](const Rule* r) {
            return r->id == entry.first && *app_watch(r->trigger) == entry.second.trigger;
        });
    });
    if (rules.empty() || watcher == nullptr || watcher->front_unavailable()) {
        return;
    }
    const std::optional<FrontWindow> front = watcher->current_front();
    const std::vector<std::string> games = collect_known_games(snapshot);
    // Asked of the desktop at most once per window and pass, however many rules follow it.
    std::map<uint64_t, bool> alive;
    const auto window_alive = [&](uint64_t window) {
        auto [at, asked] = alive.try_emplace(window, false);
        if (asked) {
            at->second = watcher->window_alive(window);
        }
        return at->second;
    };
    for (const Rule* rule : rules) {
        const AppWatch& trigger = *app_watch(rule->trigger);
        auto [at, made] = states_.try_emplace(rule->id, Followed{trigger, {}});
        const AppEvent event =
            update_front_watch(at->second.watch, trigger, front, games, own_pid, window_alive, now);
        const bool in_front = std::holds_alternative<TriggerAppInFront>(rule->trigger);
        if (const auto* came = std::get_if<app_events::CameToFront>(&event); came && in_front) {
            const std::string label = app_label(trigger, came->app);
            firing.remember_put_back(snapshot, *rule, label + " no longer in front: put back");
            firing.fire_rule(*rule, RuleFire{label + " came to the front",
                                             front_window_variables(came->app), {}, {}});
        } else if (const auto* left = std::get_if<app_events::LeftFront>(&event)) {
            if (in_front) {
                firing.end_rule_trigger(rule->id, snapshot);
            } else {
                firing.fire_rule(*rule, RuleFire{app_label(trigger, left->app) +
                                                     (left->closed ? " closed"
                                                                   : " stopped being in front"),
                                                 front_window_variables(left->app), {}, {}});
            }
        }
    }
}

NamedThread start_front_apps(FrontAppInputs inputs) {
    auto pass = std::make_shared<FrontAppPass>();
    return start_paced_thread("tandra-front", [in = std::move(inputs), pass] {
        const std::shared_ptr<ForegroundWatcher> watcher = in.watcher ? in.watcher() : nullptr;
        pass->pass(*in.snapshot(), watcher.get(), *in.firing, in.own_pid, in.now());
        return std::chrono::milliseconds(250);
    });
}

}  // namespace tandra
