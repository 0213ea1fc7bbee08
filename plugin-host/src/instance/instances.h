#pragma once
// The plug-in instances a host runs: one shared record per instance, reachable through the one
// table by the id the studio chose. The control thread makes and removes records; the render and
// audio threads look them up or take snapshots and work on them at the same time, so a record
// outlives its removal until its last holder lets go.
//
// Locks: the call lock before "ring", "feeds" and "filter input" (the order destroy takes them);
// the size lock only inside the call lock. The audio thread only tries its locks.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "audio/host_ring.h"
#include "base/error.h"
#include "load/loader.h"
#include "plugin/schema.h"

namespace tandra::plugin_host {

struct AudioFeed {
    std::string name;
    std::vector<float> left, right;
    HostRingReader reader;
};

struct FilterInput {
    HostRingReader reader;
    std::vector<float> left, right;
    std::vector<std::vector<float>> outputs;  // 2 + 2 per declared output, capacity floats each
};

struct Instance {
    std::unique_ptr<uint64_t> handle;  // its address is the host handle the plug-in holds
    plugin::Schema schema;
    TandraSourceVTable slots{};
    uint32_t flags = 0;
    std::atomic<void*> user_data{nullptr};

    std::mutex ring_lock;
    std::optional<HostRing> ring;
    std::mutex feeds_lock;
    std::vector<AudioFeed> feeds;
    std::mutex filter_lock;
    std::optional<FilterInput> filter;
    std::mutex size_lock;
    uint32_t width = 0, height = 0;
    std::mutex call_lock;
    std::atomic<bool> filter_failure_reported{false};
    std::atomic<bool> destroyed{false};

    uint64_t id() const { return *handle; }
    bool is_filter() const { return (flags & TANDRA_SOURCE_AUDIO_FILTER) != 0; }
};
using InstanceRef = std::shared_ptr<Instance>;

InstanceRef make_instance(uint64_t id, const SourceTypeRecord& type, plugin::Schema schema);

class InstanceTable {
  public:
    InstanceRef find(uint64_t id) const;
    std::vector<InstanceRef> list() const;
    bool insert(InstanceRef instance);
    InstanceRef remove(uint64_t id);
    void clear();

  private:
    mutable std::mutex lock_;  // "instances"
    std::unordered_map<uint64_t, InstanceRef> instances_;
};

// The process's table.
InstanceTable& instances();

// Asks the plug-in for the size: 1 to 16384 each way, or "size() said WxH; ..." / the status text.
Result<std::pair<uint32_t, uint32_t>> query_size(Instance& instance);
// Releases the rings, feeds and filter input and calls destroy once, however often it is called.
void destroy_instance(Instance& instance);

}  // namespace tandra::plugin_host
