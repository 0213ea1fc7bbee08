#pragma once
// The services an open collection starts beside its model, as far as they exist so far: each is
// a state the entry points reach and, where it has one, a thread that drains what it is sent and
// ends when the collection closes. Their real work comes with their own subsystems.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/channel.h"
#include "base/error.h"
#include "base/thread.h"
#include "base/uuid.h"
#include "input/hotkeys/hotkey_listener_loop.h"
#include "model/collection/model_notices.h"
#include "model/edit/transactions/event_subscription.h"

namespace tandra {

// ---- Audio bridge ----

struct AudioBridgeState {
    std::mutex lock;      // "audio bridge"
    uint64_t passes = 0;  // wakes and notices taken since it started
};
struct AudioBridgeSettings {
    std::mutex lock;  // "audio settings"
};
struct AudioWake {};

// What the core handle keeps of its audio bridge. Dropping it closes the wake channel.
struct AudioBridgeLink {
    Sender<AudioWake> wake;
    std::shared_ptr<AudioBridgeState> state;
    std::shared_ptr<AudioBridgeSettings> settings;
    std::shared_ptr<std::atomic<bool>> desktop_hears_headphones;
    std::shared_ptr<std::atomic<bool>> monitoring;
};

struct AudioBridgeStart {
    AudioBridgeLink link;
    NamedThread thread;  // "tandra-audio-bridge"
};
// Ends when the model ends (its subscription disconnects). `cycle` runs once at the start, again
// after every notice and wake, at the collection's next timed change (`timed_change` says how
// far off it is) and on a 3-second tick.
AudioBridgeStart start_audio_bridge(
    EventSubscription subscription, std::function<void()> cycle = {},
    std::function<std::optional<std::chrono::milliseconds>()> timed_change = {});

// Sends one wake without waiting; a full or closed channel drops it.
void wake_audio_bridge(const AudioBridgeLink& link);

// ---- Global hotkeys ----

// The running bridge thread, or why the hotkey threads could not start (this system's listener
// says hotkeys are not available). Either way the collection opens.
// A press runs each bound rule with `run` (the core's engine).
using HotkeyLink = std::expected<NamedThread, std::string>;
HotkeyLink start_hotkeys(std::shared_ptr<const SnapshotCell> snapshots,
                         EventSubscription subscription, RunRule run = {});

// ---- Process-wide slots that an open core takes and gives back ----

// The collection name the stream-information store files its records under is the store's own
// (set_stream_info_collection, automation/stream_info/stream_info.h).

// The plug-in manager's sink for plug-in sound.
void plugin_audio_sink_set(std::weak_ptr<AudioBridgeState> sink);

// The avatar engine follows the audio bridge of the core opened last; releasing leaves a newer
// core's binding alone.
void avatars_bind_core(const std::shared_ptr<AudioBridgeState>& bridge);
void avatars_release_core(const std::shared_ptr<AudioBridgeState>& bridge);
bool avatars_bound_to(const std::shared_ptr<AudioBridgeState>& bridge);

// The remote-control server's attachment to one core, cleared only by that core.
void attach_core_to_control(const void* core);
void detach_core_from_control(const void* core);
bool control_attached_to(const void* core);

}  // namespace tandra
