#pragma once
// The PipeWire client behind the device host: one thread loop, one connection, the audio nodes
// and devices of the registry with their properties, and the default sink and source names.
// Only the host's files include this; it pulls in PipeWire's C headers.

#include <pipewire/pipewire.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio/devices/pipewire_description.h"

namespace tandra::audio {

class PipewireConnection;

struct PipewireNode {
    uint32_t id = 0;
    PipewireConnection* owner = nullptr;
    PipewireProperties properties;
    pw_proxy* proxy = nullptr;
    spa_hook listener{};
};

// A stream's mark in the connection: which node it plays to or records, and the flag to raise
// when that node leaves.
struct PipewireStreamMark {
    std::string node_name;
    std::atomic<bool>* failed = nullptr;
    // Says why the stream broke before its flag is raised; runs on the loop thread.
    std::function<void(const char*)> say;
};

class PipewireConnection {
  public:
    PipewireConnection() = default;
    PipewireConnection(const PipewireConnection&) = delete;
    PipewireConnection& operator=(const PipewireConnection&) = delete;
    ~PipewireConnection();

    // Starts the loop, connects and waits for the registry's first round; the text says why not.
    std::optional<std::string> start();

    // Run with the loop locked (PipeWire calls back with it held).
    void lock() { pw_thread_loop_lock(loop_); }
    void unlock() { pw_thread_loop_unlock(loop_); }
    // Waits on the loop's condition for at most `seconds`; the loop must be locked.
    void wait(int seconds) { pw_thread_loop_timed_wait(loop_, seconds); }
    void signal() { pw_thread_loop_signal(loop_, false); }
    pw_core* core() const { return core_; }

    // Both under the loop lock.
    void add_stream(PipewireStreamMark* mark);
    void remove_stream(PipewireStreamMark* mark);

    // Copies under the table lock.
    std::vector<PipewireNode> audio_nodes();
    std::map<uint32_t, PipewireProperties> devices();
    std::string default_sink();
    std::string default_source();
    uint64_t changes() const { return changes_.load(std::memory_order_acquire); }
    // Whether the daemon closed the connection (it stopped, or was restarted).
    bool broken() const { return broken_.load(std::memory_order_acquire); }

  private:
    static void on_global(void* data, uint32_t id, uint32_t permissions, const char* type,
                          uint32_t version, const spa_dict* props);
    static void on_global_remove(void* data, uint32_t id);
    static void on_node_info(void* data, const pw_node_info* info);
    static void on_device_info(void* data, const pw_device_info* info);
    static int on_metadata_property(void* data, uint32_t subject, const char* key, const char* type,
                                    const char* value);
    static void on_core_done(void* data, uint32_t id, int seq);
    static void on_core_error(void* data, uint32_t id, int seq, int res, const char* message);

    void round_trip();
    void changed() { changes_.fetch_add(1, std::memory_order_acq_rel); }

    pw_thread_loop* loop_ = nullptr;
    pw_context* context_ = nullptr;
    pw_core* core_ = nullptr;
    pw_registry* registry_ = nullptr;
    spa_hook core_listener_{};
    spa_hook registry_listener_{};
    pw_proxy* metadata_ = nullptr;
    spa_hook metadata_listener_{};
    int pending_ = 0;
    bool done_ = false;
    std::atomic<bool> broken_{false};

    // Loop thread only.
    std::vector<PipewireStreamMark*> streams_;
    // The nodes of a connection the daemon closed: no longer listed, their proxies freed last.
    std::vector<std::unique_ptr<PipewireNode>> unlisted_;
    std::map<uint32_t, std::unique_ptr<PipewireNode>> bound_devices_;

    // The table lock: the loop thread writes, the engine's threads copy.
    std::mutex mutex_;
    std::map<uint32_t, std::unique_ptr<PipewireNode>> nodes_;
    std::map<uint32_t, PipewireProperties> device_properties_;
    std::string default_sink_;
    std::string default_source_;
    std::atomic<uint64_t> changes_{0};
};

}  // namespace tandra::audio
