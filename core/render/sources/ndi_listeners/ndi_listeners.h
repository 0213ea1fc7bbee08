#pragma once
// The listeners of one NDI receiver. The compositor keeps one per NDI source, so the source's
// sound reaches the renderer's sound callback; the receiver's thread hands every audio frame to
// each listener in the order they were added. Ids come from an atomic counter taken before the
// list's lock, so they are unique however many threads add at once; adding and delivering both
// hold the list's lock for their whole change or walk, so a listener added during a delivery
// hears from the next frame on.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace tandra::render {

// The compositor's sound callback with the values it captured for the source.
using NdiSoundCallback = std::function<void(std::span<const float> samples, size_t count)>;

class NdiReceiverListeners {
  public:
    struct Entry {
        uint64_t id = 0;
        uint16_t first_setting = 0;
        uint16_t second_setting = 0;
        std::shared_ptr<const NdiSoundCallback> callback;
    };

    // Each listener in order, under the list's lock.
    void deliver(std::span<const float> samples, size_t count);

    // How many ids have been handed out.
    uint64_t ids_taken() const { return counter_.load(); }

    // The entries as they stand, for the receiver's splitting of frames by their settings.
    std::vector<Entry> entries() const;

    // The steps of adding and removing a listener (ndi_add_listener, ndi_remove_listener).
    uint64_t take_id() { return counter_.fetch_add(1); }
    void append(Entry entry);
    void remove(uint64_t id);

  private:
    std::atomic<uint64_t> counter_{0};
    mutable std::mutex subs_;
    std::vector<Entry> entries_;
};

struct NdiListenerHandle {
    std::shared_ptr<NdiReceiverListeners> receiver;
    uint64_t id = 0;
};

NdiListenerHandle ndi_add_listener(std::shared_ptr<NdiReceiverListeners> receiver,
                                   uint16_t first_setting, uint16_t second_setting,
                                   std::shared_ptr<const NdiSoundCallback> callback);

// Removes the entry with the handle's id; nothing when it is gone already.
void ndi_remove_listener(const NdiListenerHandle& handle);

}  // namespace tandra::render
