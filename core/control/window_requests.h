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
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "json/value.h"

struct TandraCore;
struct TandraRenderer;

namespace tandra {

// Called on the asking thread; it must hand the work on and return (the window queues it to its
// GUI thread) and answer later through `answer_studio_window`.
using WindowRequestCallback = void (*)(void* user, uint64_t id, const char* request);

// How long a window request waits for its answer.
inline constexpr std::chrono::milliseconds window_answer_wait{std::chrono::seconds(60)};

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
// window isn't ready" (no callback registered; nothing is sent), "Studio didn't answer in time"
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

void attach_remote_core(AttachedCore attached);
AttachedCore attached_remote_core();
// A core or renderer that is being freed is forgotten, so that no request reaches it afterwards
// (the window attaches the next one itself). Others attached stay.
void forget_remote_core(const TandraCore* core);
void forget_remote_renderer(const TandraRenderer* renderer);

}  // namespace tandra
