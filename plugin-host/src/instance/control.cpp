#include "instance/control.h"

#include <chrono>

#include <fmt/format.h>

#include "instance/instances.h"
#include "json/text_reader.h"
#include "load/loader.h"
#include "load/status.h"
#include "plugin/schema_checks.h"
#include "services/schema_builder.h"
#include "services/services_table.h"
#include "services/values.h"
#include "windows/windows.h"

namespace tandra::plugin_host {

namespace {

using namespace plugin::protocol;

std::string quoted(std::string_view text) { return fmt::format("\"{}\"", text); }

// The value set of a properties text against a schema, or the text to answer with.
Result<const void*> parse_instance_properties(const std::string& text,
                                              const plugin::Schema& schema) {
    auto parsed = json::parse_json_value(text);
    if (!parsed) {
        return fail("its properties aren't JSON: " + parsed.error().text());
    }
    static const json::Object none;
    const json::Object* given = std::get_if<json::Object>(&parsed->data);
    return new_value_set(build_prop_store(&schema, given ? *given : none));
}

struct SetReference {
    const void* set;
    ~SetReference() { release_value_set(set); }
};

class Control {
  public:
    Control(const Outgoing& outgoing, const Sender<RenderRequest>& render)
        : outgoing_(outgoing), render_(render) {}

    void send(PluginMessage message) { (void)outgoing_.send(std::move(message)); }

    void take(PluginMessage& message) {
        std::visit([&](auto& m) { take(m); }, message);
    }

    void take(LoadPlugin& load) {
        auto loaded = load_plugin(load.plugin_id, load.library_path, load.sha256);
        if (!loaded) {
            send(PluginFailed{load.plugin_id, loaded.error().message});
            return;
        }
        send(PluginInfo{load.plugin_id, plugin_info_text(*loaded_plugin())});
    }

    void take(CreateInstance& create) {
        auto refused = [&](std::string why) {
            send(InstanceFailed{create.instance, std::move(why)});
        };
        const LoadedPlugin* plugin = loaded_plugin();
        if (plugin == nullptr) {
            return refused("the plugin isn't loaded");
        }
        const SourceTypeRecord* type = plugin->source(create.type_id);
        if (type == nullptr) {
            return refused(plugin->name + " has no source type " + quoted(create.type_id));
        }
        if (instances().find(create.instance)) {
            return refused("that instance already exists");
        }
        plugin::Schema schema = type->current_schema();
        auto set = parse_instance_properties(create.values, schema);
        if (!set) {
            return refused(set.error().message);
        }
        SetReference reference{*set};
        InstanceRef instance = make_instance(create.instance, *type, std::move(schema));
        void* user_data = nullptr;
        int32_t status = 0;
        {
            PluginCall watched(CallThread::control);
            status = instance->slots.create(instance->handle.get(), *set, &user_data);
        }
        if (status != 0) {
            return refused(status_text("create() returned ", status));
        }
        instance->user_data.store(user_data);
        uint32_t width = 1, height = 1;
        if (!instance->is_filter()) {
            auto size = query_size(*instance);
            if (!size) {
                destroy_instance(*instance);
                return refused(size.error().message);
            }
            std::tie(width, height) = *size;
        }
        {
            std::lock_guard lock(instance->size_lock);
            instance->width = width;
            instance->height = height;
        }
        instances().insert(instance);
        send(InstanceCreated{create.instance, width, height});
    }

    void take(UpdateInstance& update) {
        InstanceRef instance = instances().find(update.instance);
        if (!instance) {
            return;
        }
        auto set = parse_instance_properties(update.values, instance->schema);
        if (!set) {
            send(InstanceError{update.instance, set.error().message});
            return;
        }
        SetReference reference{*set};
        bool changed = false;
        uint32_t width = 1, height = 1;
        {
            std::lock_guard call(instance->call_lock);
            if (instance->slots.update != nullptr) {
                int32_t status = 0;
                {
                    PluginCall watched(CallThread::control);
                    status = instance->slots.update(instance->user_data.load(), *set);
                }
                if (status != 0) {
                    send(InstanceError{update.instance, status_text("update() returned ", status)});
                }
            }
            if (!instance->is_filter()) {
                auto size = query_size(*instance);
                if (!size) {
                    send(InstanceError{update.instance, size.error().message});
                    return;
                }
                std::tie(width, height) = *size;
            }
            std::lock_guard lock(instance->size_lock);
            changed = instance->width != width || instance->height != height;
            instance->width = width;
            instance->height = height;
        }
        if (changed) {
            send(SourceSize{update.instance, width, height});
        }
    }

    void take(SetActive& active) {
        InstanceRef instance = instances().find(active.instance);
        if (!instance) {
            return;
        }
        auto slot = active.active ? instance->slots.activate : instance->slots.deactivate;
        if (slot == nullptr) {
            return;
        }
        std::lock_guard call(instance->call_lock);
        PluginCall watched(CallThread::control);
        (void)slot(instance->user_data.load());
    }

    void take(PressButton& press) {
        InstanceRef instance = instances().find(press.instance);
        if (!instance) {
            return;
        }
        const plugin::Prop* prop = plugin::find_prop(instance->schema, press.key);
        if (prop == nullptr || !std::holds_alternative<plugin::Button>(prop->kind) ||
            instance->slots.interact == nullptr) {
            return;
        }
        TandraInteraction event{sizeof(TandraInteraction), 1, press.key.data(), press.key.size(),
                                "", 0, 0, 0, 0, 0};
        int32_t status = 0;
        {
            std::lock_guard call(instance->call_lock);
            PluginCall watched(CallThread::control);
            status = instance->slots.interact(instance->user_data.load(), &event);
        }
        if (status != 0) {
            send(InstanceError{press.instance, status_text("interact() returned ", status)});
        }
    }

    void take(DestroyInstance& destroy) {
        forget_instance_windows(destroy.instance);
        InstanceRef instance = instances().remove(destroy.instance);
        if (!instance) {
            return;
        }
        destroy_instance(*instance);
        (void)render_.send(render::Forget{destroy.instance});
    }

    void take(NodeRenamed& texts) {
        InstanceRef instance = instances().find(texts.instance);
        if (!instance || instance->slots.receive_texts == nullptr) {
            return;
        }
        const TandraStr a{texts.node.data(), texts.node.size()};
        const TandraStr b{texts.old_name.data(), texts.old_name.size()};
        const TandraStr c{texts.new_name.data(), texts.new_name.size()};
        std::lock_guard call(instance->call_lock);
        PluginCall watched(CallThread::control);
        instance->slots.receive_texts(instance->user_data.load(), &a, &b, &c);
    }

    void take(NodeRemoved& text) {
        InstanceRef instance = instances().find(text.instance);
        if (!instance || instance->slots.receive_text == nullptr) {
            return;
        }
        const TandraStr a{text.node.data(), text.node.size()};
        std::lock_guard call(instance->call_lock);
        PluginCall watched(CallThread::control);
        instance->slots.receive_text(instance->user_data.load(), &a);
    }

    void take(WindowValues& update) {
        InstanceRef instance = instances().find(update.instance);
        if (!instance || update.values.size() > 1048576) {
            return;
        }
        auto parsed = json::parse_json_value(update.values);
        const json::Object* incoming = parsed ? std::get_if<json::Object>(&parsed->data) : nullptr;
        if (incoming == nullptr) {
            return;
        }
        auto window = merge_window_values(update.instance, update.window, *incoming);
        if (!window) {
            return;
        }
        const void* set = new_value_set(build_prop_store(&window->schema, window->values));
        SetReference reference{set};
        std::lock_guard call(instance->call_lock);
        if (instance->slots.window_update == nullptr) {
            return;
        }
        const TandraStr key{update.window.data(), update.window.size()};
        int32_t status = 0;
        {
            PluginCall watched(CallThread::control);
            status = instance->slots.window_update(instance->user_data.load(), &key, set);
        }
        if (status != 0) {
            send(InstanceError{update.instance, fmt::format("window_update() returned {}", status)});
        }
    }

    void take(WindowEvent& event) {
        InstanceRef instance = instances().find(event.instance);
        if (!instance) {
            return;
        }
        auto window = find_open_window(event.instance, event.window);
        if (!window) {
            return;
        }
        const plugin::Prop* prop = plugin::find_prop(window->schema, event.element);
        if (event.kind == 1) {
            if (prop == nullptr || !std::holds_alternative<plugin::Button>(prop->kind)) {
                return;
            }
        } else if (event.kind == 2) {
            if (!event.element.empty()) {
                return;
            }
            close_window(event.instance, event.window);
        } else if (event.kind >= 3 && event.kind <= 5) {
            if (!(event.x >= 0 && event.x <= 1 && event.y >= 0 && event.y <= 1) ||
                event.buttons >= 8 || prop == nullptr ||
                !std::holds_alternative<plugin::Preview>(prop->kind)) {
                return;
            }
        } else {
            return;
        }
        if (instance->slots.interact == nullptr) {
            return;
        }
        const bool closing = event.kind == 2;
        TandraInteraction record{sizeof(TandraInteraction),
                                 event.kind,
                                 closing ? "" : event.element.data(),
                                 closing ? 0 : event.element.size(),
                                 event.window.data(),
                                 event.window.size(),
                                 closing ? 0.0 : event.x,
                                 closing ? 0.0 : event.y,
                                 event.buttons,
                                 0};
        std::lock_guard call(instance->call_lock);
        PluginCall watched(CallThread::control);
        (void)instance->slots.interact(instance->user_data.load(), &record);
    }

    void take(DetachFeed& detach) {
        InstanceRef instance = instances().find(detach.instance);
        if (!instance) {
            return;
        }
        std::lock_guard lock(instance->feeds_lock);
        std::erase_if(instance->feeds, [&](const AudioFeed& feed) { return feed.name == detach.key; });
    }

    // Messages the reader hands over itself, or never routes here.
    template <typename M>
    void take(M&) {}

    void take(control::MappedRing& mapped) {
        InstanceRef instance = instances().find(mapped.instance);
        if (!instance) {
            return;
        }
        if (mapped.own_ring) {
            return attach_own_ring(*instance, mapped);
        }
        if (!mapped.key.empty()) {
            if (instance->slots.audio_feed == nullptr) {
                return;
            }
            const std::string prefix = "its audio feed " + quoted(mapped.key) + ": ";
            auto reader = open_reader(mapped, prefix);
            if (!reader) {
                return;
            }
            AudioFeed feed{mapped.key, std::vector<float>(mapped.capacity),
                           std::vector<float>(mapped.capacity), std::move(*reader)};
            std::lock_guard lock(instance->feeds_lock);
            std::erase_if(instance->feeds,
                          [&](const AudioFeed& old) { return old.name == mapped.key; });
            instance->feeds.push_back(std::move(feed));
            return;
        }
        if (!instance->is_filter()) {
            return;
        }
        auto reader = open_reader(mapped, "its sound: ");
        if (!reader) {
            return;
        }
        FilterInput input{std::move(*reader), std::vector<float>(mapped.capacity),
                          std::vector<float>(mapped.capacity), {}};
        input.outputs.assign(2 + 2 * instance->schema.outputs.size(),
                             std::vector<float>(mapped.capacity));
        std::lock_guard lock(instance->filter_lock);
        instance->filter = std::move(input);
    }

    void take(control::Stop& stop) {
        for (const InstanceRef& instance : instances().list()) {
            destroy_instance(*instance);
        }
        instances().clear();
        if (const LoadedPlugin* plugin = loaded_plugin(); plugin && plugin->shutdown) {
            PluginCall watched(CallThread::control);
            plugin->shutdown();
        }
        (void)stop.acknowledge.send(true);
    }

  private:
    std::optional<HostRingReader> open_reader(control::MappedRing& mapped,
                                              const std::string& prefix) {
        if (!mapped.memory) {
            send(InstanceError{mapped.instance, prefix + mapped.memory.error().message});
            return std::nullopt;
        }
        auto reader =
            open_host_ring_reader(std::move(*mapped.memory), mapped.channels, mapped.capacity);
        if (!reader) {
            send(InstanceError{mapped.instance, prefix + reader.error().message});
            return std::nullopt;
        }
        return std::move(*reader);
    }

    void attach_own_ring(Instance& instance, control::MappedRing& mapped) {
        if (!mapped.memory) {
            send(InstanceError{mapped.instance, "its audio: " + mapped.memory.error().message});
            return;
        }
        auto ring = open_host_ring(std::move(*mapped.memory), mapped.channels, mapped.capacity);
        if (!ring) {
            send(InstanceError{mapped.instance, "its audio: " + ring.error().message});
            return;
        }
        std::lock_guard lock(instance.ring_lock);
        instance.ring = std::move(*ring);
    }

    const Outgoing& outgoing_;
    const Sender<RenderRequest>& render_;
};

}  // namespace

void handle_control_message(ControlRequest& request, const Outgoing& outgoing,
                            const Sender<RenderRequest>& render) {
    Control control(outgoing, render);
    std::visit([&](auto& r) { control.take(r); }, request);
}

void refresh_schemas(const Outgoing& outgoing) {
    const LoadedPlugin* plugin = loaded_plugin();
    if (!take_schemas_changed() || plugin == nullptr) {
        return;
    }
    std::string notes;
    {
        PluginCall watched(CallThread::control);
        for (const auto& source : plugin->sources) {
            auto schema = run_schema_call(source->table.slots.get_schema);
            if (schema) {
                std::unique_lock lock(source->schema_lock);
                source->schema = std::move(*schema);
            } else {
                notes += (notes.empty() ? "" : "; ") + std::string("source ") + quoted(source->id) +
                         "'s properties: " + schema.error().message;
            }
        }
    }
    if (!notes.empty()) {
        (void)outgoing.send(Log{2, 0, plugin->name + ": " + notes});
    }
    (void)outgoing.send(PluginInfo{plugin->id, plugin_info_text(*plugin)});
}

void control_loop(Receiver<ControlRequest> requests, Outgoing outgoing,
                  Sender<RenderRequest> render) {
    while (true) {
        auto request = requests.recv_timeout(std::chrono::milliseconds(250));
        if (!request && request.error() == RecvError::TimedOut) {
            refresh_schemas(outgoing);
            continue;
        }
        if (!request) {
            return;
        }
        refresh_schemas(outgoing);
        const bool stop = std::holds_alternative<control::Stop>(*request);
        handle_control_message(*request, outgoing, render);
        if (stop) {
            return;
        }
        refresh_schemas(outgoing);
    }
}

}  // namespace tandra::plugin_host
