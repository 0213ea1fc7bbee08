#include "windows/windows.h"

#include <map>
#include <mutex>
#include <utility>

#include "json/write.h"
#include "main/outgoing.h"
#include "plugin/schema.h"
#include "plugin/schema_checks.h"
#include "services/schema_builder.h"
#include "services/services_table.h"
#include "services/values.h"

namespace tandra::plugin_host {

namespace {

using Identity = std::pair<uint64_t, std::string>;

std::mutex windows_lock;  // "windows"
std::map<Identity, plugin::Window, std::less<>> open_windows;

}  // namespace

std::optional<plugin::Window> find_open_window(uint64_t instance, std::string_view key) {
    std::lock_guard lock(windows_lock);
    auto found = open_windows.find(Identity{instance, std::string(key)});
    if (found == open_windows.end()) {
        return std::nullopt;
    }
    return found->second;
}

Result<plugin::Window> merge_window_values(uint64_t instance, std::string_view key,
                                           const json::Object& incoming) {
    std::lock_guard lock(windows_lock);
    auto found = open_windows.find(Identity{instance, std::string(key)});
    if (found == open_windows.end()) {
        return fail("no such window");
    }
    plugin::Window& window = found->second;
    TRY(plugin::check_window_values(window, incoming));
    json::Object merged = window.values;
    for (const auto& [name, value] : incoming) {
        merged.insert_or_assign(name, value);
    }
    TRY(plugin::check_window_values(window, merged));
    window.values = std::move(merged);
    return window;
}

void close_window(uint64_t instance, std::string_view key) {
    std::lock_guard lock(windows_lock);
    open_windows.erase(Identity{instance, std::string(key)});
}

void forget_instance_windows(uint64_t instance) {
    std::lock_guard lock(windows_lock);
    std::erase_if(open_windows, [&](const auto& entry) { return entry.first.first == instance; });
}

std::string window_description_text(const plugin::Window& window) {
    std::string out = "{\"title\":";
    json::append_string(out, window.title);
    out += ",\"width\":";
    json::append_u64(out, window.width);
    out += ",\"height\":";
    json::append_u64(out, window.height);
    out += window.modal ? ",\"modal\":true" : ",\"modal\":false";
    out += ",\"schema\":";
    auto schema = plugin::write_schema(window.schema);
    out += schema ? *schema : std::string("{\"props\":[]}");
    out += ",\"values\":";
    out += json::to_compact_text(window.values);
    out += "}";
    return out;
}

int32_t window_open(const void* host, const TandraWindowDesc* desc, TandraSchemaFn schema_function,
                    const void* values) {
    if (host == nullptr || desc == nullptr || !on_control_thread()) {
        return TANDRA_STATUS_INVALID_STATE;
    }
    const std::string_view key =
        desc->key == nullptr ? std::string_view() : std::string_view(desc->key, desc->key_len);
    const std::string_view title = desc->title == nullptr
                                       ? std::string_view()
                                       : std::string_view(desc->title, desc->title_len);
    if (desc->struct_size < sizeof(TandraWindowDesc) || desc->modal > 1 || key.size() > 64 ||
        title.size() > 256 || !is_utf8(key) || !is_utf8(title) || schema_function == nullptr) {
        return TANDRA_STATUS_INVALID_PARAMS;
    }
    auto schema = run_schema_call(schema_function);
    if (!schema) {
        return TANDRA_STATUS_INVALID_PARAMS;
    }
    const uint64_t instance = handle_instance(host);
    plugin::Window window;
    window.title = std::string(title);
    window.width = desc->width;
    window.height = desc->height;
    window.modal = desc->modal == 1;
    window.values = schema_defaults(*schema);
    if (values != nullptr) {
        const PropStore& store = value_set_store(values);
        for (const plugin::Prop* prop : plugin::all_props(*schema)) {
            if (auto value = encode_prop_value(store, *prop)) {
                window.values.insert_or_assign(prop->key, std::move(*value));
            }
        }
    } else if (auto previous = find_open_window(instance, key)) {
        for (const auto& [name, value] : previous->values) {
            if (plugin::find_prop(*schema, name) != nullptr) {
                window.values.insert_or_assign(name, value);
            }
        }
    }
    window.schema = std::move(*schema);
    if (!plugin::check_window(key, window)) {
        return TANDRA_STATUS_INVALID_PARAMS;
    }
    std::string text = window_description_text(window);
    if (text.size() > plugin::max_window_description) {
        return TANDRA_STATUS_INVALID_PARAMS;
    }
    std::lock_guard lock(windows_lock);
    Identity identity{instance, std::string(key)};
    if (!open_windows.contains(identity) && open_windows.size() >= max_open_windows) {
        return TANDRA_STATUS_BUSY;
    }
    if (!send_outgoing(plugin::protocol::OpenWindow{instance, std::string(key), std::move(text)})) {
        return TANDRA_STATUS_BUSY;
    }
    open_windows.insert_or_assign(std::move(identity), std::move(window));
    return 0;
}

int32_t window_close(const void* host, const TandraStr* key) {
    if (host == nullptr || !on_control_thread()) {
        return TANDRA_STATUS_INVALID_STATE;
    }
    if (key == nullptr) {
        return TANDRA_STATUS_INVALID_PARAMS;
    }
    const std::string_view name = view_text(*key);
    if (name.size() > 64 || !is_utf8(name)) {
        return TANDRA_STATUS_INVALID_PARAMS;
    }
    const uint64_t instance = handle_instance(host);
    if (!find_open_window(instance, name)) {
        return TANDRA_STATUS_NOT_FOUND;
    }
    if (!send_outgoing(plugin::protocol::CloseWindow{instance, std::string(name)})) {
        return TANDRA_STATUS_BUSY;
    }
    return 0;
}

}  // namespace tandra::plugin_host
