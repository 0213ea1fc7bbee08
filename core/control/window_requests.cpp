#include "control/window_requests.h"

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
};

// Taken before "pending" wherever both are held.
NamedLock<Control>& control() {
    static NamedLock<Control> lock("control");
    return lock;
}

NamedLock<std::map<uint64_t, Waiter>>& pending() {
    static NamedLock<std::map<uint64_t, Waiter>> lock("pending");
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
    auto held = control().strict();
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
    std::map<uint64_t, Waiter> dropped;
    {
        auto held = control().strict();
        if (held->bridge) {
            held->bridge->callback = nullptr;
            held->bridge->user = nullptr;
        }
        dropped = std::exchange(*pending().strict(), {});
    }
    for (auto& [id, waiter] : dropped) {
        waiter->set_value(fail(std::string(no_answer)));
    }
}

void answer_studio_window(uint64_t id, std::optional<std::string_view> reply) {
    Waiter waiter;
    {
        auto held = control().strict();
        auto waiting = pending().strict();
        const auto it = waiting->find(id);
        if (it == waiting->end()) {
            return;
        }
        waiter = std::move(it->second);
        waiting->erase(it);
    }
    waiter->set_value(answer_value(reply));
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
        auto held = control().strict();
        if (!held->bridge || held->bridge->callback == nullptr) {
            return fail(std::string(not_ready));
        }
        callback = held->bridge->callback;
        user = held->bridge->user;
        id = held->bridge->next_id++;
        pending().strict()->emplace(id, waiter);
    }
    // Outside the locks: a callback that answers at once must not find them held.
    callback(user, id, text.c_str());
    if (answer.wait_for(wait) != std::future_status::ready) {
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
        auto held = control().strict();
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
    auto held = control().strict();
    if (!held->bridge) {
        return std::nullopt;
    }
    return held->bridge->shell;
}

json::Array window_destinations() {
    auto held = control().strict();
    return held->bridge ? held->bridge->shell.destinations : json::Array{};
}

void set_window_state_listener(std::function<void()> listener) {
    auto held = control().strict();
    if (!held->bridge) {
        held->bridge = std::make_unique<Bridge>();
    }
    held->bridge->state_listener = std::move(listener);
}

std::optional<WindowRegistration> window_bridge_setup() {
    auto held = control().strict();
    if (!held->bridge) {
        return std::nullopt;
    }
    return WindowRegistration{held->bridge->data_folder, held->bridge->app_version,
                              held->bridge->callback, held->bridge->user};
}

void attach_remote_core(AttachedCore attached) {
    control().strict()->attached = attached;
}

AttachedCore attached_remote_core() {
    return control().strict()->attached;
}

void forget_remote_core(const TandraCore* core) {
    auto held = control().strict();
    if (core != nullptr && held->attached.core == core) {
        held->attached = AttachedCore{};
    }
}

void forget_remote_renderer(const TandraRenderer* renderer) {
    auto held = control().strict();
    if (renderer != nullptr && held->attached.renderer == renderer) {
        held->attached.renderer = nullptr;
    }
}

}  // namespace tandra
