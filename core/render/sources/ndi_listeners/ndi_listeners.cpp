#include "render/sources/ndi_listeners/ndi_listeners.h"

#include <algorithm>
#include <utility>

namespace tandra::render {

void NdiReceiverListeners::deliver(std::span<const float> samples, size_t count) {
    std::lock_guard lock(subs_);
    for (const Entry& entry : entries_) {
        (*entry.callback)(samples, count);
    }
}

std::vector<NdiReceiverListeners::Entry> NdiReceiverListeners::entries() const {
    std::lock_guard lock(subs_);
    return entries_;
}

void NdiReceiverListeners::append(Entry entry) {
    std::lock_guard lock(subs_);
    entries_.push_back(std::move(entry));
}

void NdiReceiverListeners::remove(uint64_t id) {
    std::lock_guard lock(subs_);
    std::erase_if(entries_, [&](const Entry& entry) { return entry.id == id; });
}

NdiListenerHandle ndi_add_listener(std::shared_ptr<NdiReceiverListeners> receiver,
                                   uint16_t first_setting, uint16_t second_setting,
                                   std::shared_ptr<const NdiSoundCallback> callback) {
    const uint64_t id = receiver->take_id();
    receiver->append({id, first_setting, second_setting, std::move(callback)});
    return {std::move(receiver), id};
}

void ndi_remove_listener(const NdiListenerHandle& handle) {
    handle.receiver->remove(handle.id);
}

}  // namespace tandra::render
