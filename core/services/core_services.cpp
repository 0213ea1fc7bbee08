#include "services/core_services.h"

#include <utility>

#include "input/hotkeys/hotkey_threads.h"
#include "services/audio_bridge_loop.h"

namespace tandra {
namespace {

inline constexpr size_t audio_wake_capacity = 64;

// Takes every notice until the model ends; the subscription then reports Disconnected.
template <typename OnNotice>
void drain(EventSubscription& subscription, OnNotice on_notice) {
    while (subscription.recv()) {
        on_notice();
    }
}

}  // namespace

// ---- Audio bridge ----

AudioBridgeStart start_audio_bridge(
    EventSubscription subscription, std::function<void()> cycle,
    std::function<std::optional<std::chrono::milliseconds>()> timed_change) {
    auto [wake_tx, wake_rx] = make_channel<AudioWake>(audio_wake_capacity);
    AudioBridgeLink link{std::move(wake_tx), std::make_shared<AudioBridgeState>(),
                         std::make_shared<AudioBridgeSettings>(),
                         std::make_shared<std::atomic<bool>>(false),
                         std::make_shared<std::atomic<bool>>(false)};
    NamedThread thread(
        "tandra-audio-bridge",
        [](EventSubscription notices, Receiver<AudioWake> wakes,
           std::shared_ptr<AudioBridgeState> state, std::function<void()> cycle,
           std::function<std::optional<std::chrono::milliseconds>()> timed_change) {
            if (cycle) {
                run_audio_cycles(notices, wakes, *state, cycle, timed_change);
                return;
            }
            drain(notices, [&] {
                std::lock_guard guard(state->lock);
                ++state->passes;
                while (wakes.try_recv()) {
                    ++state->passes;
                }
            });
        },
        std::move(subscription), std::move(wake_rx), link.state, std::move(cycle),
        std::move(timed_change));
    return AudioBridgeStart{std::move(link), std::move(thread)};
}

void wake_audio_bridge(const AudioBridgeLink& link) { (void)link.wake.try_send(AudioWake{}); }

// ---- Global hotkeys ----

HotkeyLink start_hotkeys(std::shared_ptr<const SnapshotCell> snapshots,
                         EventSubscription subscription, RunRule run) {
    return start_hotkey_threads(std::move(snapshots), std::move(subscription),
                                system_hotkey_listener(std::move(run)));
}

// ---- Process-wide slots ----

namespace {

struct PluginSink {
    std::mutex lock;  // "plugins"
    std::weak_ptr<AudioBridgeState> sink;
};
PluginSink& plugin_sink_slot() {
    static PluginSink slot;
    return slot;
}

struct Avatars {
    std::mutex lock;  // "avatars"
    std::weak_ptr<AudioBridgeState> bridge;
};
Avatars& avatars_slot() {
    static Avatars slot;
    return slot;
}

struct Control {
    std::mutex lock;  // "control"
    const void* attached = nullptr;
};
Control& control_slot() {
    static Control slot;
    return slot;
}

bool same_owner(const std::weak_ptr<AudioBridgeState>& held,
                const std::shared_ptr<AudioBridgeState>& bridge) {
    return !held.owner_before(bridge) && !bridge.owner_before(held) && !held.expired();
}

}  // namespace

void plugin_audio_sink_set(std::weak_ptr<AudioBridgeState> sink) {
    std::lock_guard guard(plugin_sink_slot().lock);
    plugin_sink_slot().sink = std::move(sink);
}

void avatars_bind_core(const std::shared_ptr<AudioBridgeState>& bridge) {
    std::lock_guard guard(avatars_slot().lock);
    avatars_slot().bridge = bridge;
}

void avatars_release_core(const std::shared_ptr<AudioBridgeState>& bridge) {
    std::lock_guard guard(avatars_slot().lock);
    if (same_owner(avatars_slot().bridge, bridge)) {
        avatars_slot().bridge.reset();
    }
}

bool avatars_bound_to(const std::shared_ptr<AudioBridgeState>& bridge) {
    std::lock_guard guard(avatars_slot().lock);
    return same_owner(avatars_slot().bridge, bridge);
}

void attach_core_to_control(const void* core) {
    std::lock_guard guard(control_slot().lock);
    control_slot().attached = core;
}

void detach_core_from_control(const void* core) {
    std::lock_guard guard(control_slot().lock);
    if (control_slot().attached == core) {
        control_slot().attached = nullptr;
    }
}

bool control_attached_to(const void* core) {
    std::lock_guard guard(control_slot().lock);
    return core != nullptr && control_slot().attached == core;
}

}  // namespace tandra
