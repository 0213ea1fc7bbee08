#include "instance/instances.h"

#include <fmt/format.h>

#include "load/status.h"
#include "main/outgoing.h"

namespace tandra::plugin_host {

InstanceRef make_instance(uint64_t id, const SourceTypeRecord& type, plugin::Schema schema) {
    auto instance = std::make_shared<Instance>();
    instance->handle = std::make_unique<uint64_t>(id);
    instance->schema = std::move(schema);
    instance->slots = type.table.slots;
    instance->flags = type.flags;
    return instance;
}

InstanceRef InstanceTable::find(uint64_t id) const {
    std::lock_guard lock(lock_);
    auto found = instances_.find(id);
    return found == instances_.end() ? nullptr : found->second;
}

std::vector<InstanceRef> InstanceTable::list() const {
    std::lock_guard lock(lock_);
    std::vector<InstanceRef> all;
    all.reserve(instances_.size());
    for (const auto& [id, instance] : instances_) {
        all.push_back(instance);
    }
    return all;
}

bool InstanceTable::insert(InstanceRef instance) {
    std::lock_guard lock(lock_);
    const uint64_t id = instance->id();
    return instances_.emplace(id, std::move(instance)).second;
}

InstanceRef InstanceTable::remove(uint64_t id) {
    std::lock_guard lock(lock_);
    auto found = instances_.find(id);
    if (found == instances_.end()) {
        return nullptr;
    }
    InstanceRef removed = std::move(found->second);
    instances_.erase(found);
    return removed;
}

void InstanceTable::clear() {
    std::unordered_map<uint64_t, InstanceRef> gone;
    {
        std::lock_guard lock(lock_);
        gone.swap(instances_);
    }
}

InstanceTable& instances() {
    static InstanceTable* table = new InstanceTable;  // threads may outlive main's return
    return *table;
}

Result<std::pair<uint32_t, uint32_t>> query_size(Instance& instance) {
    uint32_t width = 0, height = 0;
    int32_t status = 0;
    {
        PluginCall watched(CallThread::control);
        status = instance.slots.size(instance.user_data.load(), &width, &height);
    }
    if (status != 0) {
        return fail(status_text("size() returned ", status));
    }
    if (width < 1 || width > 16384 || height < 1 || height > 16384) {
        return fail(fmt::format("size() said {}x{}; a source is 1 to 16384 pixels each way", width,
                                height));
    }
    return std::make_pair(width, height);
}

void destroy_instance(Instance& instance) {
    std::lock_guard call(instance.call_lock);
    std::lock_guard ring(instance.ring_lock);
    std::lock_guard feeds(instance.feeds_lock);
    std::lock_guard filter(instance.filter_lock);
    if (instance.destroyed.exchange(true)) {
        return;
    }
    instance.ring.reset();
    instance.feeds.clear();
    instance.filter.reset();
    void* user_data = instance.user_data.exchange(nullptr);
    PluginCall watched(CallThread::control);
    instance.slots.destroy(user_data);
}

}  // namespace tandra::plugin_host
