#include "audio/application/native/pipewire_graph.h"

#include <pipewire/pipewire.h>
#include <spa/param/props.h>
#include <spa/pod/builder.h>
#include <spa/pod/iter.h>
#include <spa/pod/parser.h>

#include <atomic>
#include <charconv>
#include <cstring>
#include <map>
#include <mutex>

#include <fmt/format.h>
#include "audio/devices/pipewire_context.h"

namespace tandra::audio {

namespace {

std::string lookup(const spa_dict* dict, const char* key) {
    const char* value = dict ? spa_dict_lookup(dict, key) : nullptr;
    return value ? std::string(value) : std::string();
}

std::optional<uint32_t> number(const std::string& text) {
    uint32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

// One bound node: its proxy and listener live on the loop thread.
struct BoundNode {
    PipewireGraph::State* state = nullptr;
    uint32_t id = 0;
    bool client = false;
    pw_proxy* proxy = nullptr;
    spa_hook listener{};
};

struct PipewireGraph::State {
    pw_thread_loop* loop = nullptr;
    pw_context* context = nullptr;
    pw_core* core = nullptr;
    pw_registry* registry = nullptr;
    spa_hook core_listener{};
    spa_hook registry_listener{};
    int sync_seq = 0;
    int done_seq = -1;
    std::atomic<uint64_t> changes{0};

    std::map<uint32_t, std::unique_ptr<BoundNode>> bound;  // loop thread

    std::mutex mutex;  // the tables below: the loop writes, callers copy
    std::map<uint32_t, GraphNode> nodes;
    std::map<uint32_t, GraphPort> ports;
    std::map<uint32_t, GraphLink> links;
    // Clients: the process that connected (as the daemon saw its socket) and its program.
    struct Client {
        std::optional<uint32_t> pid;
        std::string binary;
        std::string application;
    };
    std::map<uint32_t, Client> clients;
    std::map<uint32_t, uint32_t> node_clients;  // node id -> client id

    void changed() { changes.fetch_add(1, std::memory_order_acq_rel); }

    ~State() {
        if (loop) {
            pw_thread_loop_stop(loop);
        }
        for (auto& [id, node] : bound) {
            spa_hook_remove(&node->listener);
            pw_proxy_destroy(node->proxy);
        }
        bound.clear();
        if (registry) {
            spa_hook_remove(&registry_listener);
            pw_proxy_destroy(reinterpret_cast<pw_proxy*>(registry));
        }
        if (core) {
            spa_hook_remove(&core_listener);
            pw_core_disconnect(core);
        }
        if (context) {
            pw_context_destroy(context);
        }
        if (loop) {
            pw_thread_loop_destroy(loop);
        }
    }

    static void on_node_info(void* data, const pw_node_info* info) {
        auto* node = static_cast<BoundNode*>(data);
        State* self = node->state;
        std::lock_guard lock(self->mutex);
        auto found = self->nodes.find(node->id);
        if (found == self->nodes.end() || !info) {
            return;
        }
        GraphNode& entry = found->second;
        if ((info->change_mask & PW_NODE_CHANGE_MASK_PROPS) && info->props) {
            if (auto client = number(lookup(info->props, PW_KEY_CLIENT_ID))) {
                self->node_clients.insert_or_assign(node->id, *client);
            }
            entry.pid = number(lookup(info->props, PW_KEY_APP_PROCESS_ID));
            entry.binary = lookup(info->props, PW_KEY_APP_PROCESS_BINARY);
            entry.application = lookup(info->props, PW_KEY_APP_NAME);
            entry.description = lookup(info->props, PW_KEY_NODE_DESCRIPTION);
        }
        if (info->change_mask & PW_NODE_CHANGE_MASK_STATE) {
            entry.running = info->state == PW_NODE_STATE_RUNNING;
        }
        self->changed();
    }

    static void on_client_info(void* data, const pw_client_info* info) {
        auto* client = static_cast<BoundNode*>(data);
        if (!info || !(info->change_mask & PW_CLIENT_CHANGE_MASK_PROPS) || !info->props) {
            return;
        }
        State* self = client->state;
        std::lock_guard lock(self->mutex);
        Client& entry = self->clients[client->id];
        // The daemon's own record of the socket's peer first: a client cannot claim another pid.
        entry.pid = number(lookup(info->props, PW_KEY_SEC_PID));
        if (!entry.pid) {
            entry.pid = number(lookup(info->props, PW_KEY_APP_PROCESS_ID));
        }
        entry.binary = lookup(info->props, PW_KEY_APP_PROCESS_BINARY);
        entry.application = lookup(info->props, PW_KEY_APP_NAME);
        self->changed();
    }

    static void on_node_param(void* data, int, uint32_t id, uint32_t, uint32_t,
                              const spa_pod* param) {
        auto* node = static_cast<BoundNode*>(data);
        if (id != SPA_PARAM_Props || !param || !spa_pod_is_object(param)) {
            return;
        }
        std::optional<std::vector<float>> volumes;
        std::optional<bool> muted;
        const spa_pod_prop* prop;
        SPA_POD_OBJECT_FOREACH(reinterpret_cast<const spa_pod_object*>(param), prop) {
            if (prop->key == SPA_PROP_channelVolumes) {
                float values[64];
                const uint32_t n = spa_pod_copy_array(&prop->value, SPA_TYPE_Float, values, 64);
                volumes.emplace(values, values + n);
            } else if (prop->key == SPA_PROP_mute) {
                bool value = false;
                if (spa_pod_get_bool(&prop->value, &value) == 0) {
                    muted = value;
                }
            }
        }
        State* self = node->state;
        std::lock_guard lock(self->mutex);
        auto found = self->nodes.find(node->id);
        if (found == self->nodes.end()) {
            return;
        }
        if (volumes && !volumes->empty()) {
            found->second.volumes = std::move(*volumes);
        }
        if (muted) {
            found->second.muted = *muted;
        }
        self->changed();
    }

    static void on_global(void* data, uint32_t id, uint32_t, const char* type, uint32_t,
                          const spa_dict* props) {
        auto* self = static_cast<State*>(data);
        const std::string_view kind = type;
        if (kind == PW_TYPE_INTERFACE_Node) {
            const std::string media_class = lookup(props, PW_KEY_MEDIA_CLASS);
            if (media_class != "Stream/Output/Audio" && media_class != "Audio/Sink" &&
                media_class != "Stream/Input/Audio") {
                return;
            }
            {
                std::lock_guard lock(self->mutex);
                if (auto client = number(lookup(props, PW_KEY_CLIENT_ID))) {
                    self->node_clients.insert_or_assign(id, *client);
                }
                GraphNode& node = self->nodes[id];
                node.id = id;
                node.media_class = media_class;
                node.name = lookup(props, PW_KEY_NODE_NAME);
                node.description = lookup(props, PW_KEY_NODE_DESCRIPTION);
            }
            auto bound = std::make_unique<BoundNode>();
            bound->state = self;
            bound->id = id;
            bound->proxy = static_cast<pw_proxy*>(
                pw_registry_bind(self->registry, id, PW_TYPE_INTERFACE_Node, PW_VERSION_NODE, 0));
            if (bound->proxy) {
                static const pw_node_events events = [] {
                    pw_node_events e{};
                    e.version = PW_VERSION_NODE_EVENTS;
                    e.info = &State::on_node_info;
                    e.param = &State::on_node_param;
                    return e;
                }();
                pw_node_add_listener(reinterpret_cast<pw_node*>(bound->proxy), &bound->listener,
                                     &events, bound.get());
                uint32_t wanted[] = {SPA_PARAM_Props};
                pw_node_subscribe_params(reinterpret_cast<pw_node*>(bound->proxy), wanted, 1);
                self->bound.insert_or_assign(id, std::move(bound));
            }
        } else if (kind == PW_TYPE_INTERFACE_Client) {
            auto bound = std::make_unique<BoundNode>();
            bound->state = self;
            bound->id = id;
            bound->client = true;
            bound->proxy = static_cast<pw_proxy*>(pw_registry_bind(
                self->registry, id, PW_TYPE_INTERFACE_Client, PW_VERSION_CLIENT, 0));
            if (bound->proxy) {
                static const pw_client_events events = [] {
                    pw_client_events e{};
                    e.version = PW_VERSION_CLIENT_EVENTS;
                    e.info = &State::on_client_info;
                    return e;
                }();
                pw_client_add_listener(reinterpret_cast<pw_client*>(bound->proxy), &bound->listener,
                                       &events, bound.get());
                self->bound.insert_or_assign(id, std::move(bound));
            }
        } else if (kind == PW_TYPE_INTERFACE_Port) {
            GraphPort port;
            port.id = id;
            port.node = number(lookup(props, PW_KEY_NODE_ID)).value_or(0);
            port.output = lookup(props, PW_KEY_PORT_DIRECTION) == "out";
            port.channel = lookup(props, PW_KEY_AUDIO_CHANNEL);
            port.monitor = lookup(props, PW_KEY_PORT_MONITOR) == "true";
            port.name = lookup(props, PW_KEY_PORT_NAME);
            std::lock_guard lock(self->mutex);
            self->ports.insert_or_assign(id, std::move(port));
        } else if (kind == PW_TYPE_INTERFACE_Link) {
            GraphLink link;
            link.id = id;
            link.output_node = number(lookup(props, PW_KEY_LINK_OUTPUT_NODE)).value_or(0);
            link.input_node = number(lookup(props, PW_KEY_LINK_INPUT_NODE)).value_or(0);
            std::lock_guard lock(self->mutex);
            self->links.insert_or_assign(id, link);
        } else {
            return;
        }
        self->changed();
    }

    static void on_global_remove(void* data, uint32_t id) {
        auto* self = static_cast<State*>(data);
        if (auto found = self->bound.find(id); found != self->bound.end()) {
            spa_hook_remove(&found->second->listener);
            pw_proxy_destroy(found->second->proxy);
            self->bound.erase(found);
        }
        std::lock_guard lock(self->mutex);
        self->nodes.erase(id);
        self->ports.erase(id);
        self->links.erase(id);
        self->clients.erase(id);
        self->node_clients.erase(id);
        self->changed();
    }

    static void on_core_done(void* data, uint32_t id, int seq) {
        auto* self = static_cast<State*>(data);
        if (id == PW_ID_CORE) {
            self->done_seq = seq;
            pw_thread_loop_signal(self->loop, false);
        }
    }
};

std::expected<std::shared_ptr<PipewireGraph>, Error> PipewireGraph::connect() {
    static std::once_flag initialised;
    std::call_once(initialised, [] { pw_init(nullptr, nullptr); });
    std::shared_ptr<PipewireGraph> graph(new PipewireGraph());
    graph->state_ = std::make_unique<State>();
    State& state = *graph->state_;
    auto failed = [](const char* what) {
        return fail(fmt::format("couldn't connect to PipeWire: {}", what));
    };
    state.loop = pw_thread_loop_new("tandra-app-graph", nullptr);
    if (!state.loop) {
        return failed(std::strerror(errno));
    }
    state.context = new_pipewire_context(pw_thread_loop_get_loop(state.loop));
    if (!state.context || pw_thread_loop_start(state.loop) < 0) {
        return failed(std::strerror(errno));
    }
    pw_thread_loop_lock(state.loop);
    state.core = pw_context_connect(state.context, nullptr, 0);
    if (!state.core) {
        const int error = errno;
        pw_thread_loop_unlock(state.loop);
        return failed(std::strerror(error));
    }
    static const pw_core_events core_events = [] {
        pw_core_events e{};
        e.version = PW_VERSION_CORE_EVENTS;
        e.done = &State::on_core_done;
        return e;
    }();
    pw_core_add_listener(state.core, &state.core_listener, &core_events, &state);
    state.registry = pw_core_get_registry(state.core, PW_VERSION_REGISTRY, 0);
    static const pw_registry_events registry_events = [] {
        pw_registry_events e{};
        e.version = PW_VERSION_REGISTRY_EVENTS;
        e.global = &State::on_global;
        e.global_remove = &State::on_global_remove;
        return e;
    }();
    pw_registry_add_listener(state.registry, &state.registry_listener, &registry_events, &state);
    pw_thread_loop_unlock(state.loop);
    // Twice: the first round brings the globals, the second the bound nodes' details.
    graph->sync();
    graph->sync();
    return graph;
}

PipewireGraph::~PipewireGraph() = default;

std::vector<GraphNode> PipewireGraph::nodes() {
    std::lock_guard lock(state_->mutex);
    std::vector<GraphNode> out;
    for (const auto& [id, node] : state_->nodes) {
        GraphNode copy = node;
        // A stream's process and program are its client's when the stream does not say.
        auto client = state_->node_clients.find(id);
        if (client != state_->node_clients.end()) {
            if (auto found = state_->clients.find(client->second); found != state_->clients.end()) {
                if (!copy.pid) {
                    copy.pid = found->second.pid;
                }
                if (copy.binary.empty()) {
                    copy.binary = found->second.binary;
                }
                if (copy.application.empty()) {
                    copy.application = found->second.application;
                }
            }
        }
        out.push_back(std::move(copy));
    }
    return out;
}

std::vector<GraphPort> PipewireGraph::ports() {
    std::lock_guard lock(state_->mutex);
    std::vector<GraphPort> out;
    for (const auto& [id, port] : state_->ports) {
        out.push_back(port);
    }
    return out;
}

std::vector<GraphLink> PipewireGraph::links() {
    std::lock_guard lock(state_->mutex);
    std::vector<GraphLink> out;
    for (const auto& [id, link] : state_->links) {
        out.push_back(link);
    }
    return out;
}

uint64_t PipewireGraph::changes() {
    return state_->changes.load(std::memory_order_acquire);
}

void PipewireGraph::sync() {
    pw_thread_loop_lock(state_->loop);
    const int seq = pw_core_sync(state_->core, PW_ID_CORE, state_->sync_seq);
    state_->sync_seq = seq;
    for (int waited = 0; waited < 2 && state_->done_seq < seq; ++waited) {
        pw_thread_loop_timed_wait(state_->loop, 1);
    }
    pw_thread_loop_unlock(state_->loop);
}

void PipewireGraph::lock() {
    pw_thread_loop_lock(state_->loop);
}
void PipewireGraph::unlock() {
    pw_thread_loop_unlock(state_->loop);
}
void PipewireGraph::wait(int seconds) {
    pw_thread_loop_timed_wait(state_->loop, seconds);
}
void PipewireGraph::signal() {
    pw_thread_loop_signal(state_->loop, false);
}
pw_core* PipewireGraph::core() {
    return state_->core;
}

pw_proxy* PipewireGraph::create_link(uint32_t output_node, uint32_t output_port,
                                     uint32_t input_node, uint32_t input_port) {
    pw_properties* props = pw_properties_new(nullptr, nullptr);
    pw_properties_setf(props, PW_KEY_LINK_OUTPUT_NODE, "%u", output_node);
    pw_properties_setf(props, PW_KEY_LINK_OUTPUT_PORT, "%u", output_port);
    pw_properties_setf(props, PW_KEY_LINK_INPUT_NODE, "%u", input_node);
    pw_properties_setf(props, PW_KEY_LINK_INPUT_PORT, "%u", input_port);
    // The link goes when its proxy does, or when this client leaves.
    pw_properties_set(props, PW_KEY_OBJECT_LINGER, "false");
    auto* proxy = static_cast<pw_proxy*>(pw_core_create_object(
        state_->core, "link-factory", PW_TYPE_INTERFACE_Link, PW_VERSION_LINK, &props->dict, 0));
    pw_properties_free(props);
    return proxy;
}

void PipewireGraph::destroy_link(pw_proxy* link) {
    if (link) {
        pw_proxy_destroy(link);
    }
}

bool PipewireGraph::set_volume(uint32_t node, std::optional<float> volume,
                               std::optional<bool> mute) {
    std::size_t channels = 2;
    {
        std::lock_guard lock(state_->mutex);
        auto found = state_->nodes.find(node);
        if (found == state_->nodes.end()) {
            return false;
        }
        if (!found->second.volumes.empty()) {
            channels = std::min<std::size_t>(found->second.volumes.size(), 64);
        }
    }
    pw_thread_loop_lock(state_->loop);
    auto bound = state_->bound.find(node);
    if (bound == state_->bound.end()) {
        pw_thread_loop_unlock(state_->loop);
        return false;
    }
    uint8_t room[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(room, sizeof room);
    spa_pod_frame frame;
    spa_pod_builder_push_object(&builder, &frame, SPA_TYPE_OBJECT_Props, SPA_PARAM_Props);
    if (volume) {
        float values[64];
        std::fill(values, values + channels, *volume);
        spa_pod_builder_prop(&builder, SPA_PROP_channelVolumes, 0);
        spa_pod_builder_array(&builder, sizeof(float), SPA_TYPE_Float,
                              static_cast<uint32_t>(channels), values);
    }
    if (mute) {
        spa_pod_builder_prop(&builder, SPA_PROP_mute, 0);
        spa_pod_builder_bool(&builder, *mute);
    }
    auto* pod = static_cast<spa_pod*>(spa_pod_builder_pop(&builder, &frame));
    const int result = pw_node_set_param(reinterpret_cast<pw_node*>(bound->second->proxy),
                                         SPA_PARAM_Props, 0, pod);
    pw_thread_loop_unlock(state_->loop);
    return result >= 0;
}

}  // namespace tandra::audio
