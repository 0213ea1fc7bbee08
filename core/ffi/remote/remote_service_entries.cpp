// The remote-control service's entries: the front end starts and stops it with its request
// callback, attaches its core and renderer, answers the calls forwarded to it and pushes its
// shell state; the settings, pairing and device entries reach the running server.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "automation/variables/session_variables.h"
#include "control/host/studio_control_host.h"
#include "control/pairing/studio_remote_server.h"
#include "control/window_requests.h"
#include "ffi/chat/chat_control_slot.h"
#include "ffi/c_text_argument.h"
#include "ffi/core_handle.h"
#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "json/text_reader.h"
#include "model/collection/data_folder.h"

using namespace tandra;

namespace {

// A JSON text argument: null, not UTF-8 or not JSON reads as {}.
json::Value json_argument(const char* text) {
    if (!bad_c_text(text)) {
        if (auto parsed = json::parse_json_value(c_text_argument(text))) {
            return std::move(*parsed);
        }
    }
    return json::Object{};
}

// The running server's answer to `ask`, or the not-started answer.
template <typename Ask>
char* server_answer(Ask ask) {
    const std::shared_ptr<RemoteServer> server = remote_server();
    return value_to_c_string(server ? ask(*server) : not_started_answer());
}

// Remote clients see the session variables: a change wakes the running server. Added once; it
// does nothing while the service is stopped.
void listen_to_variables() {
    static std::once_flag added;
    std::call_once(added, [] {
        add_variable_listener(
            [](std::string_view, const std::optional<std::string>&) { notify_remote_control(); });
    });
}

// The collection of the attached core is what remote clients see; a closed core detaches it.
void attach_core_model(control::ControllerCore& controller, TandraCore* core) {
    if (core == nullptr || core->model == nullptr) {
        control::detach_model(controller);
        return;
    }
    control::attach_model(controller, model_client(*core->model), subscribe_events(*core->model));
}

// The studio's own server runs unless a test installs another maker. TANDRA_NO_REMOTE_SERVER
// (set to anything) keeps its listeners off while the window's requests still work: the studio's
// own tests run many windows at once on one machine, each of which would take a port. It is read
// at each start, so a test that starts the server with it unset leaves none behind for the rest.
void use_studio_server() {
    static const RemoteServerMaker studio = control::studio_remote_server_maker(
        attach_core_model, current_chat_control()->bus_handle());
    // The chat bus is the process's own, whichever collection is open.
    set_default_remote_server_maker(std::getenv("TANDRA_NO_REMOTE_SERVER") != nullptr
                                        ? RemoteServerMaker()
                                        : studio);
}

}  // namespace

extern "C" {

char* core_remote_start(const char* folder, const char* version,
                        TandraWindowRequestCallback callback, void* user) {
    return guarded_entry("core_remote_start", [&]() -> char* {
        RemoteServiceStart start;
        start.folder = c_text_argument(folder).empty()
                           ? data_dir()
                           : std::filesystem::path(std::string(c_text_argument(folder)));
        start.version = bad_c_text(version) ? std::string("0.1.0") : std::string(version);
        start.callback = callback;
        start.user = user;
        start.make_host = [] { return std::make_shared<StudioControlHost>(data_dir() / "collections"); };
        listen_to_variables();
        use_studio_server();
        return value_to_c_string(start_remote_service(std::move(start)));
    });
}

void core_remote_stop(void) {
    guarded_entry("core_remote_stop", [] { stop_remote_service(); });
}

void core_remote_attach(TandraCore* core, TandraRenderer* renderer) {
    guarded_entry("core_remote_attach", [&] { attach_to_remote_service(core, renderer); });
}

char* core_remote_control_settings_json(void) {
    return guarded_entry("core_remote_control_settings_json",
                         [] { return value_to_c_string(remote_service_status()); });
}

void core_remote_answer(uint64_t id, const char* answer) {
    guarded_entry("core_remote_answer", [&] {
        std::optional<std::string_view> text;
        if (!bad_c_text(answer)) {
            text = c_text_argument(answer);
        }
        deliver_studio_window_answer(id, text);
    });
}

void core_remote_shell_state(const char* state) {
    guarded_entry("core_remote_shell_state", [&] {
        if (!bad_c_text(state)) {
            take_shell_state(c_text_argument(state));
        }
    });
}

char* core_set_remote_control_settings(const char* settings) {
    return guarded_entry("core_set_remote_control_settings", [&] {
        const json::Value change = json_argument(settings);
        return server_answer([&](RemoteServer& server) { return server.apply_settings(change); });
    });
}

char* core_remote_pair_begin(void) {
    return guarded_entry("core_remote_pair_begin", [] {
        return server_answer([](RemoteServer& server) { return server.begin_pairing(); });
    });
}

void core_remote_pair_cancel(void) {
    guarded_entry("core_remote_pair_cancel", [] {
        if (const std::shared_ptr<RemoteServer> server = remote_server()) {
            server->cancel_pairing();
        }
    });
}

char* core_remote_new_token(void) {
    return guarded_entry("core_remote_new_token", [] {
        return server_answer([](RemoteServer& server) { return server.renew_local_token(); });
    });
}

char* core_remote_new_relay_address(void) {
    return guarded_entry("core_remote_new_relay_address", [] {
        return server_answer([](RemoteServer& server) { return server.renew_relay_identity(); });
    });
}

char* core_remote_device_remove(const char* device) {
    return guarded_entry("core_remote_device_remove", [&] {
        const std::string id(c_text_argument(device));
        return server_answer([&](RemoteServer& server) { return server.remove_device(id); });
    });
}

char* core_remote_device_access(const char* device, const char* change) {
    return guarded_entry("core_remote_device_access", [&] {
        const std::string id(c_text_argument(device));
        const json::Value access = json_argument(change);
        return server_answer(
            [&](RemoteServer& server) { return server.set_device_access(id, access); });
    });
}

}  // extern "C"
