#include "control/controller/session/controller.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stop_token>
#include <string>
#include <utility>

#include "base/listed_threads.h"
#include "chat/platform_keys.h"
#include "control/controller/event_table.h"
#include "control/topics/model_topics.h"
#include "control/topics/output_topics.h"
#include "control/window_requests.h"
#include "json/record_io.h"

namespace tandra::control {

namespace {

constexpr std::chrono::milliseconds feed_poll{100};
constexpr std::chrono::milliseconds chat_wait{500};
constexpr size_t chat_batch = 1000;

// The program changes of the main canvas become "scene.changed", in batch order.
void emit_scene_changes(ControllerCore& core, const CoreEvents& batch,
                        const std::optional<Uuid>& main_canvas_id) {
    if (!main_canvas_id) {
        return;
    }
    for (const ChangeEvent& event : batch.events) {
        const auto* changed = std::get_if<ProgramChangedEvent>(&event);
        if (changed == nullptr || changed->canvas != *main_canvas_id) {
            continue;
        }
        json::Value name;
        if (const std::shared_ptr<const ModelState> state = current_model_snapshot(core)) {
            if (const Shared<Scene>* scene = state->scenes.find(changed->scene)) {
                name = std::string((*scene)->name.text());
            }
        }
        emit_event(core.shared, "scene.changed",
                   json::Object{{"name", std::move(name)}, {"scene", uuid_text(changed->scene)}});
    }
}

void model_event_loop(std::shared_ptr<ControllerCore> core, Receiver<ModelAttachment> queue) {
    std::optional<EventSubscription> feed;
    std::optional<Uuid> main_canvas_id;
    while (!core->stopping.load()) {
        std::optional<ModelAttachment> attachment;
        if (feed) {
            auto taken = queue.try_recv();
            if (taken) {
                attachment = std::move(*taken);
            } else if (taken.error() == RecvError::Disconnected) {
                return;
            } else {
                auto message = feed->recv_timeout(feed_poll);
                if (!message) {
                    if (message.error() == RecvError::Disconnected) {
                        feed.reset();
                    }
                    continue;
                }
                if (const auto* batch = std::get_if<CoreEvents>(&*message)) {
                    emit_scene_changes(*core, *batch, main_canvas_id);
                    refresh_model_topics(*core);
                } else if (std::holds_alternative<CoreResync>(*message)) {
                    refresh_model_topics(*core);
                }
                continue;
            }
        } else {
            auto taken = queue.recv();
            if (!taken) {
                return;
            }
            attachment = std::move(*taken);
        }
        if (auto* attach = std::get_if<model_attachments::Attach>(&*attachment)) {
            const std::shared_ptr<const ModelState> state = client_snapshot(attach->client);
            const Canvas* main = state != nullptr ? main_canvas(*state) : nullptr;
            main_canvas_id = main != nullptr ? std::optional<Uuid>(main->id) : std::nullopt;
            feed = std::move(attach->feed);
            refresh_model_topics(*core);
        } else {
            feed.reset();
            refresh_model_topics(*core);
        }
    }
}

void tick_pass(ControllerCore& core, bool woken) {
    ControlHost& host = *core.shared.host;
    const OutputsStatus outputs = host.outputs_status();
    // Read as near the clock's count as can be: the topics' publication takes its own time.
    const TickClock::TimePoint counted_at = core.clock->now();
    publish_status_topics(core, outputs);
    if (woken) {
        if (std::optional<json::Value> collections = topic_snapshot(core, "collections")) {
            publish_topic(core.shared, "collections", std::move(*collections), false);
        }
        return;
    }
    core.draw_rate.sample(program_counts(outputs.clock), counted_at);
    const std::shared_ptr<const ModelState> state = current_model_snapshot(core);
    publish_topic(core.shared, "stats", stats_topic_state(state.get(), outputs), true);
    if (std::optional<json::Value> network = topic_snapshot(core, "network")) {
        publish_topic(core.shared, "network", std::move(*network), false);
    }
}

json::Value event_json(const ChatEvent& event) {
    auto value = json::to_document(event);
    return value ? std::move(*value) : json::Value();
}

bool is_chat_row(ChatEventKind kind) {
    return kind == ChatEventKind::message || kind == ChatEventKind::action ||
           kind == ChatEventKind::system || kind == ChatEventKind::bot ||
           kind == ChatEventKind::announcement;
}

void handle_chat_change(ControllerCore& core, const ChatChange& change) {
    ControllerShared& shared = core.shared;
    if (const auto* row = std::get_if<chat_changes::Row>(&change)) {
        json::Value value = event_json(row->row);
        if (is_chat_row(row->row.kind)) {
            emit_event(shared, "chat.message", std::move(value));
            return;
        }
        record_activity(shared, value);
        const json::Value* kind = value.find("kind");
        const std::optional<std::string_view> name = kind != nullptr && kind->if_string() != nullptr
                                                         ? activity_event_name(*kind->if_string())
                                                         : activity_event_name("");
        emit_event(shared, name.value_or("activity.card"), std::move(value));
    } else if (const auto* deleted = std::get_if<chat_changes::Deleted>(&change)) {
        json::Array eids;
        for (uint64_t eid : deleted->eids) {
            eids.emplace_back(eid);
        }
        emit_event(shared, "chat.deleted",
                   json::Object{{"by", deleted->by ? json::Value(*deleted->by) : json::Value()},
                                {"eids", std::move(eids)}});
    } else if (const auto* edited = std::get_if<chat_changes::Edited>(&change)) {
        json::Object payload{{"eid", edited->eid}, {"text", edited->text}};
        if (!edited->parts.empty()) {
            auto parts = json::to_document(edited->parts);
            payload.emplace("parts", parts ? std::move(*parts) : json::Value());
        }
        emit_event(shared, "chat.edited", std::move(payload));
    } else if (const auto* cleared = std::get_if<chat_changes::Cleared>(&change)) {
        emit_event(
            shared, "chat.cleared",
            json::Object{{"channel", cleared->channel},
                         {"platform", std::string(chat::chat_platform_key(cleared->platform))}});
    } else if (std::holds_alternative<chat_changes::ConnectionChanged>(change)) {
        publish_topic(shared, "chat", chat_topic_value(core), false);
    } else if (const auto* replaced = std::get_if<chat_changes::Replaced>(&change)) {
        emit_event(shared, "activity.updated", event_json(replaced->row));
    }
}

// Woken by its thread's stop, so the controller's end never waits out a `chat_wait`.
void run_chat(std::shared_ptr<ControllerCore> core, std::stop_token stop) {
    chat::ChatBus& bus = *core->chat_bus;
    uint64_t cursor = bus.sequence();
    while (!core->stopping.load() && !stop.stop_requested()) {
        if (bus.wait_for_changes(cursor, chat_wait, stop) <= cursor) {
            continue;
        }
        const std::optional<chat::ChangesSince> changes = bus.changes_since(cursor, chat_batch);
        if (!changes) {
            cursor = bus.sequence();
            continue;
        }
        for (const ChatChange& change : changes->changes) {
            handle_chat_change(*core, change);
        }
        cursor = changes->last_seq;
    }
}

// The model-event thread's entry: it passes the controller's record and the receiving end of
// its queue to the loop, which lets go of both.
void run_model_event_thread(std::shared_ptr<ControllerCore> core, Receiver<ModelAttachment> queue) {
    model_event_loop(std::move(core), std::move(queue));
}

// A thread that cannot start is left out.
void start_thread(std::vector<NamedThread>& threads, std::string name, auto body) {
    try {
        threads.emplace_back(std::move(name), std::move(body));
    } catch (const std::system_error&) {
    }
}

}  // namespace

Controller::Controller(std::shared_ptr<ControllerCore> core, std::vector<NamedThread> threads)
    : core_(std::move(core)), threads_(std::move(threads)) {}

Controller::~Controller() {
    set_window_state_listener({});
    core_->stopping.store(true);
    wake_tick(core_->tick_wake);
    wake_tick(core_->meters_wake);
    (void)core_->model_queue.try_send(model_attachments::Detach{});
    // Asked to stop all at once, then joined, so their ends overlap.
    for (NamedThread& thread : threads_) {
        thread.request_stop();
    }
    for (NamedThread& thread : threads_) {
        thread = NamedThread();
    }
}

std::unique_ptr<Controller> start_controller(std::shared_ptr<ControlHost> host,
                                             std::shared_ptr<chat::ChatBus> chat_bus,
                                             TickClock& clock) {
    auto [tick_wake, tick_woken] = make_channel<Wake>(1);
    auto [meters_wake, meters_woken] = make_channel<Wake>(1);
    auto [model_queue, model_messages] =
        make_channel<ModelAttachment>(std::numeric_limits<size_t>::max());
    auto core = std::make_shared<ControllerCore>();
    core->shared.host = std::move(host);
    core->tick_wake = std::move(tick_wake);
    core->meters_wake = std::move(meters_wake);
    core->model_queue = std::move(model_queue);
    core->chat_bus = std::move(chat_bus);
    core->clock = &clock;

    std::vector<NamedThread> threads;
    start_thread(threads, "tandra-control-model",
                 [core, queue = std::make_shared<Receiver<ModelAttachment>>(std::move(
                            model_messages))]() mutable {
                     run_model_event_thread(core, std::move(*queue));
                 });
    start_thread(threads, "tandra-control-tick",
                 [core, wake = std::make_shared<Receiver<Wake>>(std::move(tick_woken))] {
                     const TickPasses passes{[&] { tick_pass(*core, false); },
                                             [&] { tick_pass(*core, true); }};
                     run_tick(*wake, core->stopping, *core->clock, passes);
                 });
    start_thread(threads, "tandra-control-meters",
                 [core, wake = std::make_shared<Receiver<Wake>>(std::move(meters_woken))] {
                     run_meters(*wake, core->stopping, core->meters_subscribers, *core->clock,
                                [&](bool force) {
                                    return publish_topic(core->shared, "meters",
                                                         meters_topic_state(*core->shared.host),
                                                         force);
                                });
                 });
    if (core->chat_bus != nullptr) {
        start_thread(threads, "tandra-control-chat",
                     [core](std::stop_token stop) { run_chat(core, std::move(stop)); });
    }
    std::weak_ptr<ControllerCore> weak = core;
    set_window_state_listener([weak] {
        if (const std::shared_ptr<ControllerCore> alive = weak.lock()) {
            wake_tick(alive->tick_wake);
        }
    });
    return std::make_unique<Controller>(std::move(core), std::move(threads));
}

void attach_model(ControllerCore& core, ModelClient client, EventSubscription feed) {
    ModelClient copy = client;
    *core.model_slot.strict() = std::move(copy);
    (void)core.model_queue.try_send(model_attachments::Attach{std::move(client), std::move(feed)});
    wake_tick(core.tick_wake);
}

void detach_model(ControllerCore& core) {
    core.model_slot.strict()->reset();
    (void)core.model_queue.try_send(model_attachments::Detach{});
}

std::shared_ptr<const ModelState> current_model_snapshot(ControllerCore& core) {
    auto slot = core.model_slot.strict();
    return *slot ? client_snapshot(**slot) : nullptr;
}

json::Value chat_topic_value(ControllerCore& core) {
    json::Object connections;
    if (core.chat_bus != nullptr) {
        for (const auto& [platform, connection] : core.chat_bus->connections_snapshot()) {
            auto value = json::to_document(connection);
            connections.insert_or_assign(platform, value ? std::move(*value) : json::Value());
        }
    }
    json::Array lit;
    for (const std::string& platform : core.shared.host->lit_chat_platforms()) {
        lit.emplace_back(platform);
    }
    json::Object modes = *core.chat_modes.strict();
    return json::Object{{"connections", std::move(connections)},
                        {"lit", std::move(lit)},
                        {"modes", std::move(modes)}};
}

void ensure_modes_thread(const std::shared_ptr<ControllerCore>& core) {
    if (core->modes_running.exchange(true)) {
        return;
    }
    auto started = start_listed_thread("tandra-control-modes", [core] {
        const HostAnswer modes = core->shared.host->chat_modes("orbisk");
        if (modes) {
            core->chat_modes.strict()->insert_or_assign("orbisk", *modes);
        }
        publish_topic(core->shared, "chat", chat_topic_value(*core), false);
        core->modes_running.store(false);
    });
    if (!started) {
        core->modes_running.store(false);
    }
}

void follow_meters(ControllerCore& core) {
    core.meters_subscribers.fetch_add(1);
    wake_tick(core.meters_wake);
}

void unfollow_meters(ControllerCore& core) {
    uint32_t count = core.meters_subscribers.load();
    while (count > 0 && !core.meters_subscribers.compare_exchange_weak(count, count - 1)) {
    }
}

}  // namespace tandra::control
