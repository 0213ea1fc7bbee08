#pragma once
// Remote control's channel to the desktop window. Some remote requests only the window can carry
// out (going live, recording, painting chat rows...): each is sent as a JSON object {"op", ...}
// with a request id to the callback the window registered, and the asking thread waits for the
// window's answer under that id. The window also pushes the state remote clients read (its
// destinations, the chat and stream-information opt-outs, viewer counts and theme); it is kept
// here for the server's state topics.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "base/error.h"
#include "json/value.h"

struct TandraCore;
struct TandraRenderer;

namespace tandra {
namespace control {
class ControlHost;
}

// Called on the asking thread; it must hand the work on and return (the window queues it to its
// GUI thread) and answer later through `answer_studio_window`.
using WindowRequestCallback = void (*)(void* user, uint64_t id, const char* request);

// How long a window request waits for its answer.
inline constexpr std::chrono::milliseconds window_answer_wait{std::chrono::seconds(60)};
// How many requests may wait for the window at once, across every caller.
inline constexpr size_t window_waiting_limit = 8;
inline constexpr std::string_view window_busy_text = "Studio's window is busy with other requests";

struct WindowRegistration {
    // None: the program's data folder.
    std::optional<std::filesystem::path> data_folder;
    std::string app_version;
    WindowRequestCallback callback = nullptr;
    void* user = nullptr;
};

// What the window pushed last; empty until it pushes.
struct ShellState {
    json::Array destinations;
    json::Array chat_off;
    json::Array stream_info_off;
    json::Object viewers;
    json::Object theme;
};

// The core and renderer remote requests work with.
struct AttachedCore {
    TandraCore* core = nullptr;
    TandraRenderer* renderer = nullptr;
};

// Makes the window bridge on the first call (it stays for the process) and stores the callback.
void register_studio_window(WindowRegistration registration);
// Removes the callback; every request still waiting fails at once.
void unregister_studio_window();
// Hands the answer to the request waiting under `id` and forgets the id; an id nobody waits for
// is ignored. A missing or unparsable text, or one that is not an object, counts as {}.
void answer_studio_window(uint64_t id, std::optional<std::string_view> reply);

// Sends the request to the window and waits up to `wait` for its answer. Errors: "Studio's
// window isn't ready" (no callback registered; nothing is sent), the busy text (as many requests
// as the limit wait already; nothing is sent), "Studio didn't answer in time"
// (no answer within the wait, or the window unregistered meanwhile), "bad request" (the request
// cannot be written as one text), or the "error" text of the window's answer.
Result<json::Value> ask_studio_window(const json::Value& request,
                                      std::chrono::milliseconds wait = window_answer_wait);

// Takes "destinations", "chat_off", "stream_info_off" (arrays), "viewers" and "theme" (objects)
// of the window's state document (a member of another kind, or missing, reads as empty) and
// tells the state listener. Nothing happens while no window bridge exists or when the text is
// not a JSON object.
void take_window_state(std::string_view document);
// None while no window bridge exists.
std::optional<ShellState> shell_state();
// The destination list the window pushed last; empty when it never pushed one.
json::Array window_destinations();
// Called, outside every lock, after each window state the bridge takes.
void set_window_state_listener(std::function<void()> listener);
// The registration's data folder and version for the server; none while no bridge exists.
std::optional<WindowRegistration> window_bridge_setup();

// The window hands the answer over as it wrote it: any JSON value passes (an object with an
// "error" text fails the call with that text); a missing or unparsable text counts as {}.
void deliver_studio_window_answer(uint64_t id, std::optional<std::string_view> reply);

// The clock a waiting request reads its wait from; null: the system clock. For tests.
void set_window_answer_clock(const Clock* clock);

void attach_remote_core(AttachedCore attached);
AttachedCore attached_remote_core();
// Runs `use` with the attached core and renderer while neither can be forgotten: a core's close
// or a renderer's release waits until `use` returns. `use` must not wait for the window.
void with_attached_core(const std::function<void(const AttachedCore&)>& use);
// A core or renderer that is being freed is forgotten, so that no request reaches it afterwards
// (the window attaches the next one itself). Others attached stay.
void forget_remote_core(const TandraCore* core);
void forget_remote_renderer(const TandraRenderer* renderer);

// ---- The remote-control service ----
// The service runs from `start_remote_service` to `stop_remote_service`. While it runs it holds
// the studio host handed to the server, the server itself, and the window bridge above (a new
// one for each start: call ids begin at 1 again and the shell state is empty).

// The remote-control server as the service entries reach it. Every operation answers a JSON
// object (its status, a pairing offer, or {"error": text}). None is called under a lock of this
// bridge, so an operation may ask the window and wait.
class RemoteServer {
  public:
    virtual ~RemoteServer() = default;
    virtual json::Value status() = 0;
    virtual json::Value apply_settings(const json::Value& settings) = 0;
    virtual json::Value begin_pairing() = 0;
    virtual void cancel_pairing() = 0;
    virtual json::Value renew_local_token() = 0;
    virtual json::Value renew_relay_identity() = 0;
    virtual json::Value remove_device(const std::string& device) = 0;
    virtual json::Value set_device_access(const std::string& device, const json::Value& change) = 0;
    // The core whose model remote clients now see; null when the attached core closed.
    virtual void core_attached(TandraCore* core) = 0;
    // Something remote clients see changed: the server rereads what it publishes.
    virtual void wake() = 0;
    // Ends the server's work; called once, after every waiting call has ended.
    virtual void stop() = 0;
};

struct RemoteServerSetup {
    std::filesystem::path folder;
    std::string version;
    std::shared_ptr<control::ControlHost> host;
};

using RemoteServerMaker = std::function<std::shared_ptr<RemoteServer>(const RemoteServerSetup&)>;

// The maker the next start uses; without one the default maker's, and without either the service
// runs with no server (the window bridge works; the server's entries answer as before a start).
void set_remote_server_maker(RemoteServerMaker maker);
// The studio's own server, made when no other maker is set.
void set_default_remote_server_maker(RemoteServerMaker maker);

struct RemoteServiceStart {
    std::filesystem::path folder;
    std::string version;
    WindowRequestCallback callback = nullptr;
    void* user = nullptr;
    // Made only when the service is not running yet.
    std::function<std::shared_ptr<control::ControlHost>()> make_host;
};

// {"enabled": false, "error": "not started", "running": false}.
json::Value not_started_status();
// {"error": "not started"}.
json::Value not_started_answer();

// Starts the service, or, while it runs, only replaces the window's callback. Answers the
// server's status.
json::Value start_remote_service(RemoteServiceStart start);
// Ends every waiting call ("Studio didn't answer in time"), then stops the server. Harmless when
// the service is not running.
void stop_remote_service();
bool remote_service_running();
// The running server; none before a start (or when it runs without a server).
std::shared_ptr<RemoteServer> remote_server();
// The host handed to the server; "Studio's window isn't ready" before a start.
Result<std::shared_ptr<control::ControlHost>> control_host();
// The server's status, or the not-started status.
json::Value remote_service_status();
// Attaches the core (a null core does nothing; a null renderer keeps the renderer attached
// before). Forgotten when the service is not running. A core other than the one attached
// before is handed to the server once.
void attach_to_remote_service(TandraCore* core, TandraRenderer* renderer);
// The window's shell state, member by member: an absent member, or one of another kind, leaves
// its part as it was; the lists keep their text elements. Dropped while the service is not
// running, or when the document is not a JSON object.
void take_shell_state(std::string_view document);
// Wakes the running server; nothing before a start.
void notify_remote_control();

}  // namespace tandra
