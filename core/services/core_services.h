#pragma once
// The services an open collection starts beside its model, as far as they exist so far: each is
// a state the entry points reach and, where it has one, a thread that drains what it is sent and
// ends when the collection closes. Their real work comes with their own subsystems.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "base/channel.h"
#include "base/error.h"
#include "base/thread.h"
#include "base/uuid.h"
#include "input/hotkeys/hotkey_listener_loop.h"
#include "model/collection/model_notices.h"
#include "model/edit/transactions/event_subscription.h"
#include "workers/output_triggers.h"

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

// ---- Automation engine ----

// What the engine's thread is sent: a rule to run now, or a destination's output event.
struct RuleRunAsked {
    Uuid rule;
};
struct OutputEventHeard {
    std::string destination;
    OutputEvent event = OutputEvent::stopped;
};
using AutomationMessage = std::variant<RuleRunAsked, OutputEventHeard>;
inline constexpr size_t automation_message_capacity = 256;

struct AutomationEngine final : OutputEventSink {
    // The engine's event channel, written without waiting; its thread takes what comes.
    Sender<AutomationMessage> messages;
    std::atomic<uint64_t> dropped_events{0};
    // What its thread has taken so far. The rules' steps are run by the engine's own subsystem;
    // until it comes a run ends here.
    std::atomic<uint64_t> rules_run{0};
    std::atomic<uint64_t> output_events{0};
    bool offer(const std::string& destination, OutputEvent event) override;
    void count_dropped(uint64_t events) override { dropped_events += events; }

    std::atomic<bool> fire_log{true};
    mutable std::mutex fire_log_lock;  // "fire log"
    std::optional<std::filesystem::path> fire_log_folder;
    // The host link: weak, so the engine never keeps the bridge or the model alive.
    std::mutex link_lock;  // "host link"
    std::weak_ptr<AudioBridgeState> audio_bridge;
    std::weak_ptr<const SnapshotCell> snapshots;
};

struct AutomationStart {
    std::shared_ptr<AutomationEngine> engine;
    NamedThread thread;  // "tandra-automation": drains the engine's subscription
};
// The engine acts on no event yet: a subscription to the model's end (subscribe_to_end) keeps
// its thread as long as the model without a wake-up per commit.
AutomationStart start_automation_engine(std::shared_ptr<const SnapshotCell> snapshots,
                                        EventSubscription subscription);

// Runs the rule with that id now, as its Run button does; "no such automation" when the
// collection the engine follows has no rule of that id.
Result<void> run_rule_now(AutomationEngine& engine, const Uuid& rule);
// Offers the message without waiting; a full or closed channel drops it, counted in
// `dropped_events`.
void send_event(AutomationEngine& engine, AutomationMessage message);

void set_fire_log_folder(AutomationEngine& engine, std::filesystem::path folder);
std::optional<std::filesystem::path> fire_log_folder(const AutomationEngine& engine);

void automation_host_link(AutomationEngine& engine, const std::shared_ptr<AudioBridgeState>& bridge,
                          const std::shared_ptr<const SnapshotCell>& snapshots);

// "tandra-chat-triggers": feeds chat events to the engine; ends when stopped.
NamedThread start_chat_triggers(std::shared_ptr<AutomationEngine> engine);

// ---- Media probe ----

// "tandra-media-probe": watches the published snapshot; ends when the model ends. It acts on no
// event yet, so a subscription to the model's end (subscribe_to_end) is enough.
NamedThread start_media_probe(EventSubscription subscription,
                              std::shared_ptr<const SnapshotCell> snapshots);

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
