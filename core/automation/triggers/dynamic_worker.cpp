#include "automation/triggers/dynamic_worker.h"

#include <cmath>
#include <cstdio>
#include <exception>

#include "automation/triggers/rule_firing.h"
#include "automation/triggers/source_names.h"
#include "base/clock.h"
#include "model/dynamic/dynamic_context.h"
#include "model/dynamic/dynamic_text.h"
#include "model/state/model_queries.h"

namespace tandra {

namespace {

std::string node_name(const ModelState& snapshot, const std::optional<Uuid>& id) {
    return id ? source_name_or_empty(snapshot, *id) : std::string("nothing");
}

bool any_phrase(const TriggerTitleChanged& t, std::string_view title) {
    return std::ranges::any_of(t.phrases, [&](const std::string& phrase) {
        return title_phrase_matches(title, phrase, t.anywhere);
    });
}

}  // namespace

DynamicWorker::DynamicWorker(DynamicInputs inputs)
    : in_(std::move(inputs)), last_category_(in_.announcements->current_category()) {}

void DynamicWorker::take(const DynamicEvent& event) {
    if (const auto* title = std::get_if<dynamic_events::TitleChanged>(&event)) {
        titles_.emplace_back(title->old_title, title->new_title);
    } else if (std::holds_alternative<dynamic_events::SwitchNow>(event)) {
        force_ = true;
    }
}

void DynamicWorker::fire_category_rules(const ModelState& snapshot) {
    const std::optional<std::string> category = in_.announcements->current_category();
    if (last_category_ && category && *last_category_ != *category) {
        const std::string because = "the category changed to " + *category;
        for (const auto& [id, rule] : snapshot.rules) {
            const auto* t = std::get_if<TriggerCategoryChanged>(&rule->trigger);
            if (rule->enabled && t != nullptr &&
                (!t->to || category_matches(*category, t->to->slug, t->to->name))) {
                in_.firing->fire_rule(*rule, RuleFire{because, {}, {}, {}});
            }
        }
    }
    last_category_ = category;
}

void DynamicWorker::fire_title_rules(const ModelState& snapshot) {
    for (const auto& [old_title, new_title] : std::exchange(titles_, {})) {
        if (!old_title) {
            continue;
        }
        const std::string title = new_title.value_or("");
        const std::string because = "the title changed to \"" + title + "\"";
        for (const auto& [id, rule] : snapshot.rules) {
            const auto* t = std::get_if<TriggerTitleChanged>(&rule->trigger);
            if (!rule->enabled || t == nullptr) {
                continue;
            }
            if (t->phrases.empty() || (any_phrase(*t, title) && !any_phrase(*t, *old_title))) {
                in_.firing->fire_rule(*rule, RuleFire{because, {}, {}, {}});
            }
        }
    }
}

void DynamicWorker::switch_sources(const ModelState& snapshot) {
    MatchContext context = in_.local_time();
    context.category = in_.announcements->current_category();
    context.title = in_.announcements->current_title();
    const std::set<Uuid> on_air = on_air_sources(snapshot, system_clock().unix_ms());
    const auto switches = dynamic_switches(
        snapshot, context, [&](const Uuid& id) { return on_air.contains(id); },
        force_ || first_pass_);
    for (const DynamicSwitch& change : switches) {
        const std::string text =
            node_name(snapshot, change.dynamic) + " shows " + node_name(snapshot, change.show);
        commands::SetProperty set{change.dynamic, "source", Value{PropertyNodeRef{change.show}}};
        const TransactionResult answer =
            in_.apply(Transaction{"Dynamic: " + text, origins::System{}, {Command{set}}, {}});
        if (const auto* refused = std::get_if<transaction_results::Rejected>(&answer)) {
            std::fprintf(stderr, "tandra-dynamic: %s: %s\n", text.c_str(),
                         command_error_text(refused->error).c_str());
        }
    }
}

void DynamicWorker::pass() {
    const std::shared_ptr<const ModelState> snapshot = in_.snapshot();
    fire_category_rules(*snapshot);
    fire_title_rules(*snapshot);
    switch_sources(*snapshot);
    first_pass_ = false;
    force_ = false;
}

std::chrono::milliseconds dynamic_wait(double unix_seconds) {
    const double into_minute = std::fmod(std::max(unix_seconds, 0.0), 60.0);
    const double seconds = std::min(60.0, std::max(0.05, 60.0 - into_minute)) + 0.05;
    return std::chrono::milliseconds(int64_t(std::ceil(seconds * 1000)));
}

DynamicWorkerThread::DynamicWorkerThread(DynamicInputs inputs) {
    auto [tx, rx] = make_channel<DynamicEvent>(dynamic_event_capacity);
    inputs.announcements->add_stream_listener(tx);
    sender_ = tx;
    thread_ = NamedThread(
        "tandra-dynamic",
        [](std::stop_token stop, DynamicInputs in, Receiver<DynamicEvent> events) {
            try {
                DynamicWorker worker(std::move(in));
                while (!stop.stop_requested()) {
                    worker.pass();
                    const double now = double(system_clock().unix_ms()) / 1000.0;
                    auto event = events.recv_timeout(dynamic_wait(now));
                    if (!event && event.error() == RecvError::Disconnected) {
                        return;
                    }
                    if (event) {
                        worker.take(*event);
                        while (auto more = events.try_recv()) {
                            worker.take(*more);
                        }
                    }
                }
            } catch (const std::exception& e) {
                std::fprintf(stderr, "tandra-dynamic: %s\n", e.what());
            } catch (...) {
                std::fprintf(stderr, "tandra-dynamic: stopped by a failure\n");
            }
        },
        std::move(inputs), std::move(rx));
}

DynamicWorkerThread::~DynamicWorkerThread() {
    thread_.request_stop();
    (void)sender_.try_send(dynamic_events::Wake{});
    if (thread_.joinable()) {
        thread_.join();
    }
}

}  // namespace tandra
