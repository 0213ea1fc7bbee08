#include "audio/devices/pipewire_connection.h"

#include <pipewire/extensions/metadata.h>

#include <cstring>
#include <mutex>

#include <fmt/format.h>

#include "audio/devices/pipewire_context.h"

namespace tandra::audio {

namespace {

PipewireProperties copy_properties(const spa_dict* dict) {
    PipewireProperties properties;
    if (dict) {
        for (uint32_t i = 0; i < dict->n_items; ++i) {
            if (dict->items[i].key && dict->items[i].value) {
                properties.insert_or_assign(dict->items[i].key, dict->items[i].value);
            }
        }
    }
    return properties;
}

bool is_audio_endpoint(const char* media_class) {
    if (!media_class) {
        return false;
    }
    const std::string_view text = media_class;
    return text == "Audio/Sink" || text == "Audio/Source" || text == "Audio/Source/Virtual";
}

}  // namespace

std::optional<std::string> PipewireConnection::start() {
    static std::once_flag initialised;
    std::call_once(initialised, [] { pw_init(nullptr, nullptr); });

    loop_ = pw_thread_loop_new("tandra-pipewire", nullptr);
    if (!loop_) {
        return fmt::format("couldn't connect to PipeWire: {}", std::strerror(errno));
    }
    context_ = new_pipewire_context(pw_thread_loop_get_loop(loop_));
    if (!context_) {
        return fmt::format("couldn't connect to PipeWire: {}", std::strerror(errno));
    }
    if (pw_thread_loop_start(loop_) < 0) {
        return fmt::format("couldn't connect to PipeWire: {}", std::strerror(errno));
    }
    lock();
    core_ = pw_context_connect(context_, nullptr, 0);
    if (!core_) {
        const int error = errno;
        unlock();
        return fmt::format("couldn't connect to PipeWire: {}", std::strerror(error));
    }
    static const pw_core_events core_events = [] {
        pw_core_events events{};
        events.version = PW_VERSION_CORE_EVENTS;
        events.done = &PipewireConnection::on_core_done;
        events.error = &PipewireConnection::on_core_error;
        return events;
    }();
    pw_core_add_listener(core_, &core_listener_, &core_events, this);
    static const pw_registry_events events = [] {
        pw_registry_events e{};
        e.version = PW_VERSION_REGISTRY_EVENTS;
        e.global = &PipewireConnection::on_global;
        e.global_remove = &PipewireConnection::on_global_remove;
        return e;
    }();
    registry_ = pw_core_get_registry(core_, PW_VERSION_REGISTRY, 0);
    pw_registry_add_listener(registry_, &registry_listener_, &events, this);
    // The first round lists the globals; the second brings the properties of those bound.
    round_trip();
    round_trip();
    const bool broken = broken_.load();
    unlock();
    if (broken) {
        return std::string("couldn't connect to PipeWire: the daemon closed the connection");
    }
    return std::nullopt;
}

PipewireConnection::~PipewireConnection() {
    if (!loop_) {
        return;
    }
    pw_thread_loop_stop(loop_);
    for (auto& [id, node] : nodes_) {
        spa_hook_remove(&node->listener);
        pw_proxy_destroy(node->proxy);
    }
    for (std::unique_ptr<PipewireNode>& node : unlisted_) {
        spa_hook_remove(&node->listener);
        pw_proxy_destroy(node->proxy);
    }
    for (auto& [id, device] : bound_devices_) {
        spa_hook_remove(&device->listener);
        pw_proxy_destroy(device->proxy);
    }
    if (metadata_) {
        spa_hook_remove(&metadata_listener_);
        pw_proxy_destroy(metadata_);
    }
    if (registry_) {
        spa_hook_remove(&registry_listener_);
        pw_proxy_destroy(reinterpret_cast<pw_proxy*>(registry_));
    }
    if (core_) {
        spa_hook_remove(&core_listener_);
        pw_core_disconnect(core_);
    }
    if (context_) {
        pw_context_destroy(context_);
    }
    pw_thread_loop_destroy(loop_);
}

void PipewireConnection::round_trip() {
    done_ = false;
    pending_ = pw_core_sync(core_, PW_ID_CORE, pending_);
    // A daemon that does not answer in five seconds leaves the listing as far as it got.
    for (int waited = 0; !done_ && !broken_ && waited < 5; ++waited) {
        wait(1);
    }
}

void PipewireConnection::on_core_done(void* data, uint32_t id, int seq) {
    auto* self = static_cast<PipewireConnection*>(data);
    if (id == PW_ID_CORE && seq == self->pending_) {
        self->done_ = true;
        self->signal();
    }
}

void PipewireConnection::on_core_error(void* data, uint32_t id, int, int res, const char*) {
    auto* self = static_cast<PipewireConnection*>(data);
    if (id == PW_ID_CORE && res == -EPIPE) {
        // The daemon is gone: every stream is broken and no device is listed any more.
        self->broken_.store(true, std::memory_order_release);
        for (PipewireStreamMark* mark : self->streams_) {
            if (mark->say) {
                mark->say("the audio host is not available");
            }
            mark->failed->store(true, std::memory_order_release);
        }
        {
            std::lock_guard lock(self->mutex_);
            self->device_properties_.clear();
            for (auto& [node_id, node] : self->nodes_) {
                self->unlisted_.push_back(std::move(node));
            }
            self->nodes_.clear();
        }
        self->changed();
        self->signal();
    }
}

void PipewireConnection::on_global(void* data, uint32_t id, uint32_t, const char* type, uint32_t,
                                   const spa_dict* props) {
    auto* self = static_cast<PipewireConnection*>(data);
    const std::string_view kind = type;
    if (kind == PW_TYPE_INTERFACE_Node) {
        if (!is_audio_endpoint(spa_dict_lookup(props, PW_KEY_MEDIA_CLASS))) {
            return;
        }
        auto node = std::make_unique<PipewireNode>();
        node->id = id;
        node->owner = self;
        node->properties = copy_properties(props);
        node->proxy = static_cast<pw_proxy*>(
            pw_registry_bind(self->registry_, id, PW_TYPE_INTERFACE_Node, PW_VERSION_NODE, 0));
        if (node->proxy) {
            static const pw_node_events events = [] {
                pw_node_events e{};
                e.version = PW_VERSION_NODE_EVENTS;
                e.info = &PipewireConnection::on_node_info;
                return e;
            }();
            pw_node_add_listener(reinterpret_cast<pw_node*>(node->proxy), &node->listener, &events,
                                 node.get());
        }
        std::lock_guard lock(self->mutex_);
        self->nodes_.insert_or_assign(id, std::move(node));
        self->changed();
    } else if (kind == PW_TYPE_INTERFACE_Device) {
        const char* media_class = spa_dict_lookup(props, PW_KEY_MEDIA_CLASS);
        if (!media_class || std::string_view(media_class) != "Audio/Device") {
            return;
        }
        auto device = std::make_unique<PipewireNode>();
        device->id = id;
        device->proxy = static_cast<pw_proxy*>(
            pw_registry_bind(self->registry_, id, PW_TYPE_INTERFACE_Device, PW_VERSION_DEVICE, 0));
        if (device->proxy) {
            static const pw_device_events events = [] {
                pw_device_events e{};
                e.version = PW_VERSION_DEVICE_EVENTS;
                e.info = &PipewireConnection::on_device_info;
                return e;
            }();
            pw_device_add_listener(reinterpret_cast<pw_device*>(device->proxy), &device->listener,
                                   &events, self);
        }
        {
            std::lock_guard lock(self->mutex_);
            self->device_properties_.insert_or_assign(id, copy_properties(props));
        }
        self->bound_devices_.insert_or_assign(id, std::move(device));
    } else if (kind == PW_TYPE_INTERFACE_Metadata && !self->metadata_) {
        const char* name = spa_dict_lookup(props, "metadata.name");
        if (!name || std::string_view(name) != "default") {
            return;
        }
        self->metadata_ = static_cast<pw_proxy*>(pw_registry_bind(
            self->registry_, id, PW_TYPE_INTERFACE_Metadata, PW_VERSION_METADATA, 0));
        if (self->metadata_) {
            static const pw_metadata_events events = [] {
                pw_metadata_events e{};
                e.version = PW_VERSION_METADATA_EVENTS;
                e.property = &PipewireConnection::on_metadata_property;
                return e;
            }();
            pw_metadata_add_listener(reinterpret_cast<pw_metadata*>(self->metadata_),
                                     &self->metadata_listener_, &events, self);
        }
    }
}

void PipewireConnection::on_global_remove(void* data, uint32_t id) {
    auto* self = static_cast<PipewireConnection*>(data);
    if (auto device = self->bound_devices_.find(id); device != self->bound_devices_.end()) {
        spa_hook_remove(&device->second->listener);
        pw_proxy_destroy(device->second->proxy);
        self->bound_devices_.erase(device);
        std::lock_guard lock(self->mutex_);
        self->device_properties_.erase(id);
        return;
    }
    std::unique_ptr<PipewireNode> node;
    {
        std::lock_guard lock(self->mutex_);
        auto found = self->nodes_.find(id);
        if (found == self->nodes_.end()) {
            return;
        }
        node = std::move(found->second);
        self->nodes_.erase(found);
    }
    // Streams on a device that left are broken; the device thread reopens them when it returns.
    auto name = node->properties.find(PW_KEY_NODE_NAME);
    if (name != node->properties.end()) {
        for (PipewireStreamMark* mark : self->streams_) {
            if (mark->node_name == name->second) {
                if (mark->say) {
                    mark->say("the device is not available (may have been disconnected)");
                }
                mark->failed->store(true, std::memory_order_release);
            }
        }
    }
    spa_hook_remove(&node->listener);
    pw_proxy_destroy(node->proxy);
    self->changed();
}

void PipewireConnection::on_node_info(void* data, const pw_node_info* info) {
    auto* node = static_cast<PipewireNode*>(data);
    if (info && (info->change_mask & PW_NODE_CHANGE_MASK_PROPS) && info->props) {
        PipewireProperties properties = copy_properties(info->props);
        PipewireConnection* self = node->owner;
        std::lock_guard lock(self->mutex_);
        node->properties.swap(properties);
        self->changed();
    }
}

void PipewireConnection::on_device_info(void* data, const pw_device_info* info) {
    auto* self = static_cast<PipewireConnection*>(data);
    if (info && (info->change_mask & PW_DEVICE_CHANGE_MASK_PROPS) && info->props) {
        std::lock_guard lock(self->mutex_);
        self->device_properties_.insert_or_assign(info->id, copy_properties(info->props));
        self->changed();
    }
}

int PipewireConnection::on_metadata_property(void* data, uint32_t subject, const char* key,
                                             const char*, const char* value) {
    auto* self = static_cast<PipewireConnection*>(data);
    if (subject != PW_ID_CORE) {
        return 0;
    }
    const std::string name = value ? pipewire_default_name(value) : std::string();
    std::lock_guard lock(self->mutex_);
    if (!key) {  // every key cleared
        self->default_sink_.clear();
        self->default_source_.clear();
    } else if (std::string_view(key) == "default.audio.sink") {
        self->default_sink_ = name;
    } else if (std::string_view(key) == "default.audio.source") {
        self->default_source_ = name;
    } else {
        return 0;
    }
    self->changed();
    return 0;
}

void PipewireConnection::add_stream(PipewireStreamMark* mark) {
    streams_.push_back(mark);
}

void PipewireConnection::remove_stream(PipewireStreamMark* mark) {
    std::erase(streams_, mark);
}

std::vector<PipewireNode> PipewireConnection::audio_nodes() {
    std::lock_guard lock(mutex_);
    std::vector<PipewireNode> copies;
    copies.reserve(nodes_.size());
    for (const auto& [id, node] : nodes_) {
        PipewireNode copy;
        copy.id = id;
        copy.properties = node->properties;
        copies.push_back(std::move(copy));
    }
    return copies;
}

std::map<uint32_t, PipewireProperties> PipewireConnection::devices() {
    std::lock_guard lock(mutex_);
    return device_properties_;
}

std::string PipewireConnection::default_sink() {
    std::lock_guard lock(mutex_);
    return default_sink_;
}

std::string PipewireConnection::default_source() {
    std::lock_guard lock(mutex_);
    return default_source_;
}

}  // namespace tandra::audio
