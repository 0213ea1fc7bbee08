#pragma once
// What the renderer lets go when the card runs short of memory: caches it can rebuild next frame.
// Each cache registers how it is emptied; the freeze and texture-slot caches keep the entries the
// last frame used. A cache keyed by id also forgets, after every frame, the ids that are gone or
// were not used for a while, and holds a bounded number of entries.

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace tandra::render {

// The hooks of the renderer's caches, run in this order by release_gpu_caches. An empty hook is
// a cache this renderer does not have.
struct GpuCacheHooks {
    std::function<void()> clear_frame_entries;       // the per-frame list of plain entries
    std::function<void()> clear_effects_results;
    std::function<void()> clear_slideshow_results;
    std::function<void()> clear_background_removal;  // every layer's segmentation work
    // Takes the used sets (leaving them empty) and trims the freeze and texture-slot caches to
    // them, then empties every slot kept.
    std::function<void()> trim_to_used;
};

void release_gpu_caches(const GpuCacheHooks& hooks);

// Keeps only the entries whose key is in `used`; an empty set removes every entry.
template <typename Map, typename Set>
void keep_used_entries(Map& cache, const Set& used) {
    std::erase_if(cache, [&](const auto& entry) { return !used.contains(entry.first); });
}

// A per-id cache of GPU work (freeze frames, segmentation states, effect clocks, pipelines by
// shader text): each entry remembers the frame it was last used in; after every frame the
// entries unused for `idle_frames` frames, or whose owner is gone, go; beyond `capacity` the
// least recently used go first.
template <typename Key, typename Value, typename Hash = std::hash<Key>>
class SweptCache {
  public:
    explicit SweptCache(uint64_t idle_frames = 60, size_t capacity = 256)
        : idle_frames_(idle_frames), capacity_(capacity == 0 ? 1 : capacity) {}

    // The entry, marked used in `frame`; none when there is none.
    Value* use(const Key& key, uint64_t frame) {
        const auto found = entries_.find(key);
        if (found == entries_.end()) {
            return nullptr;
        }
        found->second.last_used = frame;
        return &found->second.value;
    }

    // Keeps `value` under `key`, used in `frame`; the least recently used entry makes room.
    Value& put(const Key& key, Value value, uint64_t frame) {
        if (!entries_.contains(key) && entries_.size() >= capacity_) {
            auto oldest = entries_.begin();
            for (auto it = entries_.begin(); it != entries_.end(); ++it) {
                if (it->second.last_used < oldest->second.last_used) {
                    oldest = it;
                }
            }
            entries_.erase(oldest);
        }
        Entry& entry = entries_.insert_or_assign(key, Entry{std::move(value), frame}).first->second;
        return entry.value;
    }

    // After frame `frame`: drops what was not used since `idle_frames` frames, and what
    // `still_exists` says is gone.
    template <typename Exists>
    void sweep(uint64_t frame, const Exists& still_exists) {
        std::erase_if(entries_, [&](const auto& entry) {
            return frame - entry.second.last_used >= idle_frames_ || !still_exists(entry.first);
        });
    }
    void sweep(uint64_t frame) {
        sweep(frame, [](const Key&) { return true; });
    }

    void clear() { entries_.clear(); }
    size_t size() const { return entries_.size(); }
    bool contains(const Key& key) const { return entries_.contains(key); }

  private:
    struct Entry {
        Value value;
        uint64_t last_used = 0;
    };
    uint64_t idle_frames_;
    size_t capacity_;
    std::unordered_map<Key, Entry, Hash> entries_;
};

}  // namespace tandra::render
