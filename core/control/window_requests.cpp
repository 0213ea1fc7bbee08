#include "control/window_requests.h"

#include <atomic>
#include <future>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "base/named_lock.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra {
namespace {

using Outcome = Result<json::Value>;
using Waiter = std::shared_ptr<std::promise<Outcome>>;

constexpr std::string_view not_ready = "Studio's window isn't ready";
constexpr std::string_view no_answer = "Studio didn't answer in time";

// Made by the first registration and kept: the server holds on to it across the window's
// registrations.
struct Bridge {
    std::optional<std::filesystem::path> data_folder;
    std::string app_version;
    WindowRequestCallback callback = nullptr;
    void* user = nullptr;
    uint64_t next_id = 1;
    ShellState shell;
    std::function<void()> state_listener;
};

struct Control {
    std::unique_ptr<Bridge> bridge;
    AttachedCore attached;
    // The service: running from a start to its stop; the host and the server (which may be
    // absent) are set and cleared with it.
    bool running = false;
    std::shared_ptr<control::ControlHost> host;
    std::shared_ptr<RemoteServer> server;
    RemoteServerMaker server_maker;
    RemoteServerMaker default_maker;
    // Raised by each start: a server made for an earlier run is not kept.
    uint64_t run = 0;
};

// Taken before "pending" wherever both are held.
NamedLock<Control>& control_lock() {
    static NamedLock<Control> lock("control");
    return lock;
}

NamedLock<std::map<uint64_t, Waiter>>& pending() {
    static NamedLock<std::map<uint64_t, Waiter>> lock("pending");
    return lock;
}

std::atomic<const Clock*>& answer_clock() {
    static std::atomic<const Clock*> clock{nullptr};
    return clock;
}

// Waits for the answer until `wait` has passed on the answer clock.
bool answer_arrived(std::future<Outcome>& answer, std::chrono::milliseconds wait) {
    const Clock* clock = answer_clock().load();
    if (clock == nullptr) {
        return answer.wait_for(wait) == std::future_status::ready;
    }
    const std::chrono::nanoseconds start = clock->monotonic_ns();
    while (clock->monotonic_ns() - start < wait) {
        if (answer.wait_for(std::chrono::milliseconds(5)) == std::future_status::ready) {
            return true;
        }
    }
    return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// Hands the value to the call waiting under `id`; nothing when none waits.
void deliver(uint64_t id, json::Value value) {
    Waiter waiter;
    {
        auto held = control_lock().strict();
        auto waiting = pending().strict();
        const auto it = waiting->find(id);
        if (it == waiting->end()) {
            return;
        }
        waiter = std::move(it->second);
        waiting->erase(it);
    }
    waiter->set_value(std::move(value));
}

// Ends every waiting call as unanswered.
void drop_waiting_calls() {
    std::map<uint64_t, Waiter> dropped = std::exchange(*pending().strict(), {});
    for (auto& [id, waiter] : dropped) {
        waiter->set_value(fail(std::string(no_answer)));
    }
}

json::Array text_elements(const json::Array& values) {
    json::Array texts;
    for (const json::Value& value : values) {
        if (value.is_string()) {
            texts.push_back(value);
        }
    }
    return texts;
}

json::Array object_elements(const json::Array& values) {
    json::Array objects;
    for (const json::Value& value : values) {
        if (value.is_object()) {
            objects.push_back(value);
        }
    }
    return objects;
}

// Held while an operation uses the attached core, and while one is forgotten; taken before
// "control".
NamedLock<bool>& in_use_lock() {
    static NamedLock<bool> lock("attached");
    return lock;
}

json::Array array_member(const json::Object& document, std::string_view key) {
    const auto it = document.find(key);
    if (it == document.end() || !it->second.is_array()) {
        return {};
    }
    return *it->second.if_array();
}

json::Object object_member(const json::Object& document, std::string_view key) {
    const auto it = document.find(key);
    if (it == document.end() || !it->second.is_object()) {
        return {};
    }
    return *it->second.if_object();
}

// The window's answers are objects; anything else it might send counts as an empty one.
json::Value answer_value(std::optional<std::string_view> reply) {
    if (!reply) {
        return json::Object{};
    }
    auto parsed = json::parse_json_value(*reply);
    if (!parsed || !parsed->is_object()) {
        return json::Object{};
    }
    return std::move(*parsed);
}

}  // namespace

void register_studio_window(WindowRegistration registration) {
    auto held = control_lock().strict();
    if (!held->bridge) {
        held->bridge = std::make_unique<Bridge>();
    }
    Bridge& bridge = *held->bridge;
    bridge.data_folder = std::move(registration.data_folder);
    bridge.app_version = std::move(registration.app_version);
    bridge.callback = registration.callback;
    bridge.user = registration.user;
}

void unregister_studio_window() {
    {
        auto held = control_lock().strict();
        if (held->bridge) {
            held->bridge->callback = nullptr;
            held->bridge->user = nullptr;
        }
    }
    drop_waiting_calls();
}

void answer_studio_window(uint64_t id, std::optional<std::string_view> reply) {
    deliver(id, answer_value(reply));
}

void deliver_studio_window_answer(uint64_t id, std::optional<std::string_view> reply) {
    json::Value value = json::Object{};
    if (reply) {
        if (auto parsed = json::parse_json_value(*reply)) {
            value = std::move(*parsed);
        }
    }
    deliver(id, std::move(value));
}

void set_window_answer_clock(const Clock* clock) {
    answer_clock().store(clock);
}

Result<json::Value> ask_studio_window(const json::Value& request, std::chrono::milliseconds wait) {
    const std::string text = json::to_compact_text(request);
    if (text.find('\0') != std::string::npos) {
        return fail("bad request");
    }
    WindowRequestCallback callback = nullptr;
    void* user = nullptr;
    uint64_t id = 0;
    auto waiter = std::make_shared<std::promise<Outcome>>();
    std::future<Outcome> answer = waiter->get_future();
    {
        auto held = control_lock().strict();
        if (!held->bridge || held->bridge->callback == nullptr) {
            return fail(std::string(not_ready));
        }
        if (pending().strict()->size() >= window_waiting_limit) {
            return fail(std::string(window_busy_text));
        }
        callback = held->bridge->callback;
        user = held->bridge->user;
        id = held->bridge->next_id++;
        pending().strict()->emplace(id, waiter);
    }
    // Outside the locks: a callback that answers at once must not find them held.
    callback(user, id, text.c_str());
    if (!answer_arrived(answer, wait)) {
        const bool forgotten = pending().strict()->erase(id) == 1;
        if (forgotten) {
            return fail(std::string(no_answer));
        }
        // An answer or an unregistration took the entry just now and is setting the value.
    }
    json::Value value = TRY(answer.get());
    if (const json::Value* error = value.find("error"); error && error->is_string()) {
        return fail(*error->if_string());
    }
    return value;
}

void take_window_state(std::string_view document) {
    auto parsed = json::parse_json_value(document);
    if (!parsed || !parsed->is_object()) {
        return;
    }
    const json::Object& members = *parsed->if_object();
    std::function<void()> listener;
    {
        auto held = control_lock().strict();
        if (!held->bridge) {
            return;
        }
        held->bridge->shell = ShellState{array_member(members, "destinations"),
                                         array_member(members, "chat_off"),
                                         array_member(members, "stream_info_off"),
                                         object_member(members, "viewers"),
                                         object_member(members, "theme")};
        listener = held->bridge->state_listener;
    }
    if (listener) {
        listener();
    }
}

std::optional<ShellState> shell_state() {
    auto held = control_lock().strict();
    if (!held->bridge) {
        return std::nullopt;
    }
    return held->bridge->shell;
}

json::Array window_destinations() {
    auto held = control_lock().strict();
    return held->bridge ? held->bridge->shell.destinations : json::Array{};
}

void set_window_state_listener(std::function<void()> listener) {
    auto held = control_lock().strict();
    if (!held->bridge) {
        held->bridge = std::make_unique<Bridge>();
    }
    held->bridge->state_listener = std::move(listener);
}

std::optional<WindowRegistration> window_bridge_setup() {
    auto held = control_lock().strict();
    if (!held->bridge) {
        return std::nullopt;
    }
    return WindowRegistration{held->bridge->data_folder, held->bridge->app_version,
                              held->bridge->callback, held->bridge->user};
}

void attach_remote_core(AttachedCore attached) {
    control_lock().strict()->attached = attached;
}

AttachedCore attached_remote_core() {
    return control_lock().strict()->attached;
}

void with_attached_core(const std::function<void(const AttachedCore&)>& use) {
    auto in_use = in_use_lock().strict();
    use(attached_remote_core());
}

void forget_remote_core(const TandraCore* core) {
    std::shared_ptr<RemoteServer> server;
    {
        auto in_use = in_use_lock().strict();
        auto held = control_lock().strict();
        if (core == nullptr || held->attached.core != core) {
            return;
        }
        held->attached = AttachedCore{};
        server = held->server;
    }
    if (server) {
        server->core_attached(nullptr);
    }
}

void forget_remote_renderer(const TandraRenderer* renderer) {
    auto in_use = in_use_lock().strict();
    auto held = control_lock().strict();
    if (renderer != nullptr && held->attached.renderer == renderer) {
        held->attached.renderer = nullptr;
    }
}

void set_remote_server_maker(RemoteServerMaker maker) {
    control_lock().strict()->server_maker = std::move(maker);
}

void set_default_remote_server_maker(RemoteServerMaker maker) {
    control_lock().strict()->default_maker = std::move(maker);
}

json::Value not_started_status() {
    return json::Object{{"enabled", false}, {"error", "not started"}, {"running", false}};
}

json::Value not_started_answer() {
    return json::Object{{"error", "not started"}};
}

json::Value start_remote_service(RemoteServiceStart start) {
    std::shared_ptr<RemoteServer> server;
    RemoteServerMaker maker;
    RemoteServerSetup setup;
    uint64_t run = 0;
    {
        auto held = control_lock().strict();
        if (!held->bridge) {
            held->bridge = std::make_unique<Bridge>();
        }
        Bridge& bridge = *held->bridge;
        bridge.callback = start.callback;
        bridge.user = start.user;
        if (held->running) {
            server = held->server;
        } else {
            bridge.data_folder = start.folder;
            bridge.app_version = start.version;
            bridge.next_id = 1;
            bridge.shell = ShellState{};
            held->attached = AttachedCore{};
            held->host = start.make_host ? start.make_host() : nullptr;
            held->running = true;
            run = ++held->run;
            maker = held->server_maker ? held->server_maker : held->default_maker;
            setup = RemoteServerSetup{std::move(start.folder), std::move(start.version), held->host};
        }
    }
    if (maker) {
        // Made outside the lock: the server's own start takes it (the controller listens to the
        // window's state). A stop, or a stop and another start, meanwhile gets this one stopped.
        std::shared_ptr<RemoteServer> made = maker(setup);
        bool kept = false;
        {
            auto held = control_lock().strict();
            if (held->running && held->run == run && held->server == nullptr) {
                held->server = made;
                kept = true;
            }
        }
        if (made && !kept) {
            made->stop();
            made.reset();
        }
        server = std::move(made);
    }
    return server ? server->status() : json::Value(json::Object{{"enabled", false}, {"running", false}});
}

void stop_remote_service() {
    std::shared_ptr<RemoteServer> server;
    std::shared_ptr<control::ControlHost> host;
    {
        auto held = control_lock().strict();
        if (!held->running) {
            return;
        }
        held->running = false;
        server = std::move(held->server);
        host = std::move(held->host);
        held->attached = AttachedCore{};
        if (held->bridge) {
            held->bridge->callback = nullptr;
            held->bridge->user = nullptr;
            held->bridge->shell = ShellState{};
        }
    }
    drop_waiting_calls();
    if (server) {
        server->stop();
    }
    server.reset();
    host.reset();
}

bool remote_service_running() {
    return control_lock().strict()->running;
}

std::shared_ptr<RemoteServer> remote_server() {
    return control_lock().strict()->server;
}

Result<std::shared_ptr<control::ControlHost>> control_host() {
    auto held = control_lock().strict();
    if (!held->running || !held->host) {
        return fail(std::string(not_ready));
    }
    return held->host;
}

json::Value remote_service_status() {
    std::shared_ptr<RemoteServer> server;
    {
        auto held = control_lock().strict();
        if (!held->running) {
            return not_started_status();
        }
        server = held->server;
    }
    return server ? server->status() : json::Value(json::Object{{"enabled", false}, {"running", false}});
}

void attach_to_remote_service(TandraCore* core, TandraRenderer* renderer) {
    if (core == nullptr) {
        return;
    }
    std::shared_ptr<RemoteServer> server;
    bool another_core = false;
    {
        auto held = control_lock().strict();
        if (!held->running) {
            return;
        }
        another_core = held->attached.core != core;
        held->attached.core = core;
        if (renderer != nullptr) {
            held->attached.renderer = renderer;
        }
        server = held->server;
    }
    if (server) {
        if (another_core) {
            server->core_attached(core);
        }
        server->wake();
    }
}

void take_shell_state(std::string_view document) {
    auto parsed = json::parse_json_value(document);
    if (!parsed || !parsed->is_object()) {
        return;
    }
    const json::Object& members = *parsed->if_object();
    const auto member = [&](std::string_view key) -> const json::Value* {
        const auto it = members.find(key);
        return it == members.end() ? nullptr : &it->second;
    };
    std::function<void()> listener;
    std::shared_ptr<RemoteServer> server;
    {
        auto held = control_lock().strict();
        if (!held->running || !held->bridge) {
            return;
        }
        ShellState& shell = held->bridge->shell;
        if (const json::Value* value = member("destinations"); value && value->is_array()) {
            shell.destinations = object_elements(*value->if_array());
        }
        if (const json::Value* value = member("chat_off"); value && value->is_array()) {
            shell.chat_off = text_elements(*value->if_array());
        }
        if (const json::Value* value = member("stream_info_off"); value && value->is_array()) {
            shell.stream_info_off = text_elements(*value->if_array());
        }
        if (const json::Value* value = member("viewers"); value && value->is_object()) {
            shell.viewers = *value->if_object();
        }
        if (const json::Value* value = member("theme"); value && value->is_object()) {
            shell.theme = *value->if_object();
        }
        listener = held->bridge->state_listener;
        server = held->server;
    }
    if (listener) {
        listener();
    }
    if (server) {
        server->wake();
    }
}

void notify_remote_control() {
    std::shared_ptr<RemoteServer> server = remote_server();
    if (server) {
        server->wake();
    }
}

}  // namespace tandra
