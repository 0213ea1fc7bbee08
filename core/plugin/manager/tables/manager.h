#pragma once
// The plug-in manager: the core's one place that knows which plug-ins run, in which host, with
// which instances, windows and counters. Its tables live under the hosts' "plugins" lock (one
// lock for hosts, instances, windows, readouts and commits); every operation holds it for its
// whole check-and-change step and never waits on a host while it does (sending only queues).
//
// An instance serves one source key: a source's node id, or "preview:" and the id of a preview.
// Instances outlive their host: when a host run ends they stop being ready and are bound again
// (created, shown, their rings announced) once the next run is live; windows and previews end
// with the run.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "json/value.h"
#include "plugin/host/supervision.h"
#include "plugin/protocol/messages.h"
#include "plugin/ring/ring.h"
#include "plugin/ring/sample_repair.h"
#include "plugin/shared/unique_fd.h"
#include "plugin/windows/window.h"

namespace tandra::plugin::manager {

using host::HostRecord;
using host::HostState;
using host::InstalledPlugins;
using Clock = std::chrono::nanoseconds;  // a monotonic time

// An instance's frame slot codes (the renderer's numbering; see transport_codes.h for the
// protocol's).
inline constexpr uint8_t slots_shared_memory = 0;
inline constexpr uint8_t slots_dmabuf = 1;
inline constexpr uint8_t slots_d3d12 = 2;
inline constexpr uint8_t slots_iosurface = 3;
// "shared memory", "dmabuf + sync_file", "D3D12 shared handle + fence", "IOSurface".
std::string_view slots_transport_name(uint8_t code);

struct PreviewOf {
    std::string window;
    uint64_t owner = 0;
    std::string element;
    friend bool operator==(const PreviewOf&, const PreviewOf&) = default;
};

// What the renderer hands over: the slots as it fills them, the descriptors behind them, and
// its numbers for them.
struct FrameSlotSet {
    std::vector<protocol::FrameSlot> slots;
    std::vector<UniqueFd> handles;
    uint32_t serial = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t extra = 0;
    uint8_t transport = slots_shared_memory;
};

struct PendingRequest {
    Clock sent_at{};
    uint64_t frame = 0;
    uint32_t serial = 0;
    uint8_t slot = 0;
};

struct GivenUpRequest {
    uint64_t frame = 0;
    uint32_t serial = 0;
    uint8_t slot = 0;
    friend bool operator==(const GivenUpRequest&, const GivenUpRequest&) = default;
};

struct DeliveredFrame {
    std::optional<std::string> error;
    Clock received_at{};
    Clock requested_at{};
    uint64_t frame = 0;
    uint64_t fence = 0;
    uint32_t serial = 0;
    uint32_t render_us = 0;
    uint8_t slot = 0;
};

struct PerfWindow {
    uint64_t frames = 0;
    uint64_t late = 0;
    uint64_t skipped = 0;
    uint64_t failed = 0;
    uint64_t ready_sum = 0;
    uint64_t ready_max = 0;
    uint64_t render_sum = 0;
    uint64_t render_max = 0;
    friend bool operator==(const PerfWindow&, const PerfWindow&) = default;
};

struct LifetimeStats {
    uint64_t frames = 0;
    uint64_t late = 0;
    uint64_t skipped = 0;
    uint64_t failed = 0;
    uint64_t latency_last = 0;
    uint64_t latency_max = 0;
    uint64_t latency_sum = 0;
    uint32_t render_last = 0;
    friend bool operator==(const LifetimeStats&, const LifetimeStats&) = default;
};

// A ring reader another thread reads through (a filter's output, read by the mixer).
struct LockedRingReader {
    std::mutex lock;
    ring::RingReader reader;
    ring::SampleRepairs repairs;  // of what the mixer took, under the lock
};

struct FilterRings {
    std::shared_ptr<ring::RingWriter> input;
    std::shared_ptr<LockedRingReader> output;
    uint64_t buses = 1;
};

struct FeedTarget {
    enum class Kind : uint8_t { none, node, device };
    Kind kind = Kind::none;
    std::string id;
    friend bool operator==(const FeedTarget&, const FeedTarget&) = default;
};

struct AudioFeed {
    std::string key;
    FeedTarget target;
    std::shared_ptr<ring::RingWriter> ring;
};

struct FilterLayoutRecord {
    uint32_t flags = 0;
    uint64_t latency_ns = 0;
    friend bool operator==(const FilterLayoutRecord&, const FilterLayoutRecord&) = default;
};

struct InstanceRecord {
    std::string source_key;
    std::string plugin_id;
    std::string type_id;
    std::string values_json;
    std::optional<PreviewOf> preview_of;
    bool ready = false;
    bool shown = false;
    uint32_t epoch = 0;  // raised each time the instance becomes ready in a new run
    std::optional<std::pair<uint32_t, uint32_t>> reported_size;
    std::optional<std::string> status_text;
    std::optional<FilterLayoutRecord> filter_layout;
    std::optional<FrameSlotSet> frame_slots;
    std::optional<PendingRequest> pending_request;
    std::deque<DeliveredFrame> delivered_frames;
    std::deque<GivenUpRequest> abandoned_requests;
    PerfWindow perf;
    LifetimeStats lifetime;
    std::optional<ring::RingReader> output_audio;
    ring::SampleRepairs sound_repairs;  // of what was read from `output_audio`
    std::optional<FilterRings> filter_rings;
    std::vector<AudioFeed> feeds;
};

struct WindowKey {
    uint64_t instance = 0;
    std::string window;
    friend auto operator<=>(const WindowKey&, const WindowKey&) = default;
};

// What the host side of a plug-in shows of one instance.
struct InstanceStatus {
    std::optional<std::string> status_text;
    HostState phase;
    std::optional<std::pair<uint32_t, uint32_t>> size;
    uint32_t restarts = 0;
    std::optional<uint32_t> host_pid;
    std::optional<std::string> transport;
    LifetimeStats stats;
    uint64_t audio_overruns = 0;
    uint64_t audio_underruns = 0;
    uint64_t audio_lost_frames = 0;
    // The samples of its sound and of its filter's output that weren't fit for the mixer.
    ring::SampleRepairs audio_repairs;
    uint64_t latency_us_mean = 0;
    uint32_t epoch = 0;
};

struct PerfRecord {
    std::string source_key;
    std::optional<std::string> transport;
    PerfWindow perf;
};

struct FrameRequest {
    uint64_t frame = 0;
    uint64_t time_ns = 0;
    uint64_t deadline_ns = 0;
    double delta = 0;
    double rate = 0;
    uint8_t slot = 0;
};

struct FeedJob {
    FeedTarget target;
    std::string key;
    std::shared_ptr<ring::RingWriter> ring;
    uint64_t instance = 0;
};

using SecretStore = std::function<std::optional<std::string>(std::string_view plugin_id,
                                                             std::string_view reference)>;
using CaptionSink = std::function<void(std::string_view plugin_id, std::string_view text)>;
using LogSink = host::LogSink;

struct ManagerSettings {
    InstalledPlugins installed;
    std::optional<std::filesystem::path> host_program;
    std::shared_ptr<host::HostClock> clock = host::system_host_clock();
    std::chrono::nanoseconds connect_limit = std::chrono::seconds(10);
    std::chrono::nanoseconds handshake_limit = std::chrono::seconds(10);
    uint64_t host_memory_limit = host::default_host_memory_limit;
};

// Limits of what a host may ask for.
inline constexpr size_t max_studio_windows = 32;
inline constexpr size_t max_plugin_windows = 8;
inline constexpr size_t max_waiting_commits = 256;
inline constexpr size_t max_readout_keys = 64;
inline constexpr uint32_t max_preview_side = 2048;
inline constexpr uint32_t max_source_side = 16384;

// 1 to 64 of "a"-"z", "0"-"9" and "_".
bool valid_plugin_key(std::string_view key);
// At most 8192 members, each keyed as valid_plugin_key and null or {"t": text, "v": any}.
bool valid_property_values(const json::Object& values);
// Every (key, whether it is a device reference) of the props marked as audio feeds, groups
// searched through.
void collect_audio_feed_props(const json::Value& props,
                              std::vector<std::pair<std::string, bool>>& out);
// Whether the plug-in's type is an audio filter, and its buses (its own and one per declared
// extra output, at most 4).
std::pair<bool, uint64_t> audio_filter_buses(const std::optional<json::Value>& info,
                                             std::string_view type_id);
// {"state":"starting"}, {"state":"restarting","in_ms":N,"why":…} and so on.
json::Value host_state_json(const HostState& state);

class Manager;

// The lock of the manager's tables, and the tables themselves.
struct Tables {
    std::deque<json::Value> commits;
    std::unordered_map<uint64_t, InstanceRecord> instances;
    std::unordered_map<std::string, uint64_t> instance_by_source;
    std::map<WindowKey, Window> windows;
    std::unordered_map<uint64_t, std::map<std::string, std::string>> readouts;
};

class Manager : public std::enable_shared_from_this<Manager> {
  public:
    static std::shared_ptr<Manager> make(ManagerSettings settings);
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;
    // Stops every host (they get Stop) and joins their supervision.
    ~Manager();

    // ---- Registry and plug-in state ----
    void ensure_plugin_host(const std::string& plugin_id);
    std::optional<json::Value> plugin_info(const std::string& plugin_id);
    std::vector<json::Value> plugin_infos();
    std::optional<HostState> plugin_host_state(const std::string& plugin_id);
    std::optional<std::string> loaded_plugin(const std::string& plugin_id);
    bool reload_plugin(const std::string& plugin_id);
    // Sends Stop and forgets the plug-in's host; its instances stay, not ready. Waits up to
    // `limit` for the process to end: true when none of the plug-in's hosts is left running.
    bool stop_plugin_host(const std::string& plugin_id, std::chrono::milliseconds limit);
    // Every host told to stop and forgotten; the instances stay.
    void stop_all_plugin_instances();
    // Every instance destroyed (its host told) and every host stopped, their supervision waited
    // for: the manager as made.
    void destroy_all_instances();

    // ---- Instances ----
    uint64_t ensure_plugin_instance(std::string_view source_key, std::string_view plugin_id,
                                    std::string_view type_id, std::string_view values_json);
    void destroy_instance(std::string_view source_key);
    std::optional<uint64_t> instance_for_source(std::string_view source_key);
    bool is_preview(uint64_t instance);
    bool instance_known(uint64_t instance);
    std::optional<FilterLayoutRecord> instance_filter_layout(uint64_t instance);
    std::optional<uint32_t> host_transports(uint64_t instance);
    std::optional<InstanceStatus> instance_status(uint64_t instance);
    std::vector<PerfRecord> take_perf_window();
    void set_instance_shown(uint64_t instance, bool shown);
    void notify_node_renamed(uint64_t instance, std::string_view node, std::string_view old_name,
                             std::string_view new_name);
    void notify_node_removed(uint64_t instance, std::string_view node);
    bool press_button(uint64_t instance, std::string_view key);
    json::Value instance_readouts(std::string_view source_key);
    std::optional<FilterRings> audio_filter_rings(uint64_t instance);
    std::vector<FeedJob> audio_feeds();

    // ---- Frames ----
    void give_frame_slots(uint64_t instance, FrameSlotSet slots);
    bool request_frame(uint64_t instance, const FrameRequest& request);
    std::optional<std::pair<uint64_t, Clock>> pending_frame_request(uint64_t instance);
    std::vector<DeliveredFrame> take_delivered_frames(uint64_t instance);
    void record_frame_timing(uint64_t instance, std::optional<std::chrono::nanoseconds> latency,
                             uint32_t render_us);
    void count_late_frame(uint64_t instance);
    uint64_t read_instance_audio(uint64_t instance, std::vector<float>& out);

    // ---- Windows and previews ----
    bool set_window_values(uint64_t instance, const std::string& window,
                           const json::Object& values);
    bool send_window_event(uint64_t instance, const std::string& window, const std::string& element,
                           uint32_t kind, double x, double y, uint32_t buttons);
    bool close_window(uint64_t instance, const std::string& window);
    std::pair<bool, uint64_t> open_preview(uint64_t owner, const std::string& window,
                                           const std::string& element, uint32_t width,
                                           uint32_t height);
    void close_preview(uint64_t preview);
    json::Value list_windows();
    std::vector<json::Value> take_commits();

    // ---- Settings ----
    // The studio's frame transports (bit 0, shared memory, is always added) and adapter: a
    // change restarts every live or starting host with them.
    void set_transports(uint32_t transports, std::vector<uint8_t> adapter);
    void set_log_sink(LogSink sink);
    void set_secret_store(SecretStore store);
    void set_caption_sink(CaptionSink sink);
    // Called with no lock held when the audio feeds or a filter's layout changed.
    void set_layout_listener(std::function<void()> listener);

    // The host view of the plug-in, for tests and diagnostics.
    std::optional<host::HostView> host_view(const std::string& plugin_id) const;

  private:
    explicit Manager(ManagerSettings settings);
    struct Shared;
    friend struct Shared;
    std::shared_ptr<Shared> shared_;
};

}  // namespace tandra::plugin::manager
