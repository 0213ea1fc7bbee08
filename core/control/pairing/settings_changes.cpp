#include "control/pairing/settings_changes.h"

namespace tandra::control {

namespace {

constexpr size_t instance_name_limit = 60;
constexpr size_t relay_url_limit = 200;

std::optional<bool> flag(const json::Value& object, std::string_view key) {
    const json::Value* value = object.find(key);
    return value && value->if_bool() ? std::optional<bool>(*value->if_bool()) : std::nullopt;
}

// A JSON integer without sign or fraction from 1024 to 65535.
std::optional<uint16_t> port_value(const json::Value& object, std::string_view key) {
    const json::Value* value = object.find(key);
    if (value == nullptr) {
        return std::nullopt;
    }
    const uint64_t* number = std::get_if<uint64_t>(&value->data);
    if (number == nullptr || *number < 1024 || *number > 65535) {
        return std::nullopt;
    }
    return static_cast<uint16_t>(*number);
}

const std::string* text(const json::Value& object, std::string_view key) {
    const json::Value* value = object.find(key);
    return value ? value->if_string() : nullptr;
}

std::string trimmed(std::string_view value) {
    const size_t first = value.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string_view::npos) {
        return {};
    }
    const size_t last = value.find_last_not_of(" \t\r\n\f\v");
    return std::string(value.substr(first, last - first + 1));
}

// The first `limit` characters of UTF-8 text.
std::string first_characters(const std::string& value, size_t limit) {
    size_t characters = 0;
    for (size_t i = 0; i < value.size(); ++i) {
        if ((static_cast<unsigned char>(value[i]) & 0xC0) != 0x80) {
            if (characters == limit) {
                return value.substr(0, i);
            }
            ++characters;
        }
    }
    return value;
}

}  // namespace

json::Value apply_control_settings(ControlServer& server, const json::Value& changes) {
    const json::Value empty = json::Object{};
    const json::Value& c = changes.is_object() ? changes : empty;
    const json::Value* obs = c.find("obs");
    const bool obs_object = obs != nullptr && obs->is_object();
    server.change_settings([&](RemoteControlSettings& s) {
        if (auto v = flag(c, "enabled")) {
            s.enabled = *v;
        }
        if (auto v = port_value(c, "port")) {
            s.port = *v;
        }
        if (auto v = flag(c, "allow_network")) {
            s.allow_network = *v;
        }
        if (auto v = port_value(c, "network_port")) {
            s.network_port = *v;
        }
        if (const std::string* v = text(c, "instance_name")) {
            s.instance_name = first_characters(trimmed(*v), instance_name_limit);
        }
        if (auto v = flag(c, "relay")) {
            s.relay = *v;
        }
        if (const std::string* v = text(c, "relay_url")) {
            const std::string url = trimmed(*v);
            s.relay_url = url.empty() ? std::string(default_relay_endpoint())
                                      : first_characters(url, relay_url_limit);
        }
        if (const std::string* v = text(c, "pair_preset"); v && pair_preset_scopes(*v)) {
            s.pair_preset = *v;
        }
        if (obs_object) {
            if (auto v = flag(*obs, "enabled")) {
                s.obs.enabled = *v;
            }
            if (auto v = flag(*obs, "allow_network")) {
                s.obs.allow_network = *v;
            }
            if (auto v = flag(*obs, "auth_required")) {
                s.obs.auth_required = *v;
            }
            if (auto v = port_value(*obs, "port")) {
                s.obs.port = *v;
            }
            if (const std::string* v = text(*obs, "password"); v && !v->empty()) {
                s.obs.password = *v;
            }
            if (s.obs.enabled && s.obs.password.empty()) {
                s.obs.password = server.new_secret();
            }
        }
    });
    const bool name = c.find("instance_name") != nullptr;
    if (obs_object) {
        server.stop_obs_listener();
    }
    if (c.find("relay") != nullptr || c.find("relay_url") != nullptr) {
        server.stop_relay_link();
    }
    if (c.find("port") != nullptr || name) {
        server.stop_loopback_side();
    }
    if (c.find("network_port") != nullptr || name) {
        server.stop_network_side();
    }
    server.reconfigure();
    return server.status();
}

json::Value set_device_scopes(ControlServer& server, const std::string& device_id,
                              const json::Value& params) {
    std::optional<std::vector<std::string>> scopes;
    if (const std::string* preset = text(params, "preset")) {
        scopes = pair_preset_scopes(*preset);
        if (!scopes) {
            return json::Object{{"error", "no preset named " + *preset}};
        }
    } else if (const json::Value* list = params.find("scopes"); list && list->if_array()) {
        scopes.emplace();
        for (const char* known : {"control", "chat", "broadcast", "manage"}) {
            for (const json::Value& item : *list->if_array()) {
                if (item.if_string() && *item.if_string() == known) {
                    scopes->push_back(known);
                    break;
                }
            }
        }
    } else {
        return json::Object{
            {"error", "give a preset (view, control, moderate, full) or a list of scopes"}};
    }
    bool found = false;
    server.change_settings([&](RemoteControlSettings& settings) {
        for (Device& device : settings.devices) {
            if (device.id == device_id) {
                device.scopes = *scopes;
                found = true;
            }
        }
    });
    if (!found) {
        return json::Object{{"error", "no paired device with that id"}};
    }
    return server.status();
}

}  // namespace tandra::control
