#include "control/files/settings.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <limits>

#include "base/hex_bytes.h"
#include "base/unicode.h"
#include "control/files/secret_file.h"
#include "control/proto/primitives.h"
#include "json/text_reader.h"
#include "json/write.h"

#ifndef TANDRA_RELAY_ENDPOINT
#define TANDRA_RELAY_ENDPOINT ""
#endif

namespace tandra::control {
namespace {

using json::Value;

constexpr std::array<std::string_view, 12> settings_keys{
    "enabled", "port",     "obs",       "token",        "allow_network", "network_port",
    "instance_name", "devices", "relay", "relay_url", "relay_secret", "pair_preset"};
constexpr std::array<std::string_view, 5> obs_keys{"enabled", "port", "allow_network",
                                                   "auth_required", "password"};
constexpr std::array<std::string_view, 8> device_keys{
    "id", "name", "token_sha256", "paired_ms", "last_seen_ms", "noise_key", "scopes", "last_via"};

// The members of an object, or of a positional array named by `keys`; nothing for other values.
template <size_t N>
std::optional<json::Object> members_of(const Value& value,
                                       const std::array<std::string_view, N>& keys) {
    if (const json::Object* object = value.if_object()) {
        return *object;
    }
    if (const json::Array* array = value.if_array()) {
        if (array->size() > N) {
            return std::nullopt;
        }
        json::Object object;
        for (size_t i = 0; i < array->size(); ++i) {
            object.emplace(std::string(keys[i]), (*array)[i]);
        }
        return object;
    }
    return std::nullopt;
}

std::string shown(const Value& value) {
    std::string text = json::to_compact_text(value);
    if (text.size() > 40) {
        text = text.substr(0, 37) + "...";
    }
    return text;
}

// Reads the fields of one level, noting each bad one.
class FieldReader {
  public:
    FieldReader(const json::Object& members, std::string where, std::vector<std::string>& notes)
        : members_(members), where_(std::move(where)), notes_(notes) {}

    void boolean(std::string_view key, bool& field) {
        if (const Value* value = find(key)) {
            if (const bool* b = value->if_bool()) {
                field = *b;
            } else {
                bad(key, *value, "isn't true or false", field ? "true" : "false");
            }
        }
    }
    void port(std::string_view key, uint16_t& field) {
        if (const Value* value = find(key)) {
            const uint64_t* number = std::get_if<uint64_t>(&value->data);
            if (number != nullptr && *number <= 65535) {
                field = static_cast<uint16_t>(*number);
            } else {
                bad(key, *value, "isn't a port", std::to_string(field));
            }
        }
    }
    void text(std::string_view key, std::string& field) {
        if (const Value* value = find(key)) {
            if (const std::string* s = value->if_string()) {
                field = *s;
            } else {
                bad(key, *value, "isn't a text", "\"" + field + "\"");
            }
        }
    }
    const Value* find(std::string_view key) const {
        const auto found = members_.find(key);
        return found == members_.end() ? nullptr : &found->second;
    }
    void bad(std::string_view key, const Value& value, std::string_view problem,
             const std::string& taken) {
        notes_.push_back("remote control: " + where_ + "\"" + std::string(key) + "\" " +
                         std::string(problem) + " (" + shown(value) + "): using " + taken);
    }

  private:
    const json::Object& members_;
    std::string where_;
    std::vector<std::string>& notes_;
};

std::optional<int64_t> as_i64(const Value& value) {
    if (const uint64_t* u = std::get_if<uint64_t>(&value.data)) {
        if (*u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
            return static_cast<int64_t>(*u);
        }
        return std::nullopt;
    }
    if (const int64_t* i = std::get_if<int64_t>(&value.data)) {
        return *i;
    }
    return std::nullopt;
}

// One device; nothing (with the reason) when a required member is missing or bad.
std::expected<Device, std::string> read_device(const Value& value, const std::string& where,
                                               std::vector<std::string>& notes) {
    const std::optional<json::Object> members = members_of(value, device_keys);
    if (!members) {
        return std::unexpected("it isn't a device record");
    }
    Device device;
    for (const std::string_view key : {"id", "name", "token_sha256"}) {
        const auto found = members->find(key);
        if (found == members->end()) {
            return std::unexpected("no \"" + std::string(key) + "\"");
        }
        const std::string* text = found->second.if_string();
        if (text == nullptr) {
            return std::unexpected("\"" + std::string(key) + "\" isn't a text");
        }
        (key == "id" ? device.id : key == "name" ? device.name : device.token_sha256) = *text;
    }
    const auto paired = members->find("paired_ms");
    if (paired == members->end()) {
        return std::unexpected("no \"paired_ms\"");
    }
    const std::optional<int64_t> paired_ms = as_i64(paired->second);
    if (!paired_ms) {
        return std::unexpected("\"paired_ms\" isn't a time");
    }
    device.paired_ms = *paired_ms;

    FieldReader fields(*members, where, notes);
    if (const Value* seen = fields.find("last_seen_ms"); seen != nullptr && !seen->is_null()) {
        if (const std::optional<int64_t> ms = as_i64(*seen)) {
            device.last_seen_ms = ms;
        } else {
            fields.bad("last_seen_ms", *seen, "isn't a time", "none");
        }
    }
    for (const std::string_view key : {"noise_key", "last_via"}) {
        std::optional<std::string>& field = key == "noise_key" ? device.noise_key : device.last_via;
        if (const Value* given = fields.find(key); given != nullptr && !given->is_null()) {
            if (const std::string* text = given->if_string()) {
                field = *text;
            } else {
                fields.bad(key, *given, "isn't a text", "none");
            }
        }
    }
    if (const Value* scopes = fields.find("scopes")) {
        const json::Array* list = scopes->if_array();
        std::vector<std::string> words;
        bool good = list != nullptr;
        for (size_t i = 0; good && i < list->size(); ++i) {
            const std::string* word = (*list)[i].if_string();
            good = word != nullptr;
            if (good) {
                words.push_back(*word);
            }
        }
        if (good) {
            device.scopes = std::move(words);
        } else {
            // The narrowest access rather than the widest: a damaged list grants nothing.
            device.scopes.clear();
            fields.bad("scopes", *scopes, "isn't a list of texts", "no scopes");
        }
    }
    return device;
}

void append_line(std::string& out, int depth, std::string_view key, std::string_view value,
                 bool last) {
    out.append(static_cast<size_t>(depth) * 2, ' ');
    json::append_string(out, key);
    out += ": ";
    out += value;
    out += last ? "\n" : ",\n";
}

std::string json_text(std::string_view text) {
    std::string out;
    json::append_string(out, text);
    return out;
}

std::string boolean_text(bool b) { return b ? "true" : "false"; }

std::string device_json(const Device& device) {
    std::string out = "{\n";
    append_line(out, 3, "id", json_text(device.id), false);
    append_line(out, 3, "name", json_text(device.name), false);
    append_line(out, 3, "token_sha256", json_text(device.token_sha256), false);
    append_line(out, 3, "paired_ms", std::to_string(device.paired_ms), false);
    append_line(out, 3, "last_seen_ms",
                device.last_seen_ms ? std::to_string(*device.last_seen_ms) : "null", false);
    if (device.noise_key) {
        append_line(out, 3, "noise_key", json_text(*device.noise_key), false);
    }
    std::string scopes = "[]";
    if (!device.scopes.empty()) {
        scopes = "[\n";
        for (size_t i = 0; i < device.scopes.size(); ++i) {
            scopes += "        " + json_text(device.scopes[i]) +
                      (i + 1 < device.scopes.size() ? ",\n" : "\n");
        }
        scopes += "      ]";
    }
    append_line(out, 3, "scopes", scopes, !device.last_via);
    if (device.last_via) {
        append_line(out, 3, "last_via", json_text(*device.last_via), true);
    }
    out += "    }";
    return out;
}

void note(std::vector<std::string>& notes, std::string line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    notes.push_back(std::move(line));
}

}  // namespace

std::string_view default_relay_endpoint() { return TANDRA_RELAY_ENDPOINT; }

RemoteControlSettings default_remote_control_settings() {
    RemoteControlSettings settings;
    settings.relay_url = std::string(default_relay_endpoint());
    return settings;
}

std::filesystem::path remote_control_settings_path(const std::filesystem::path& folder) {
    return folder / settings_file_name;
}

std::optional<std::vector<std::string>> pair_preset_scopes(std::string_view preset) {
    if (preset == "view") {
        return std::vector<std::string>{};
    }
    if (preset == "control") {
        return std::vector<std::string>{"control"};
    }
    if (preset == "moderate") {
        return std::vector<std::string>{"chat"};
    }
    if (preset == "full") {
        return std::vector<std::string>{"control", "chat", "broadcast", "manage"};
    }
    return std::nullopt;
}

std::string new_random_hex_secret(const RandomSource& random) {
    std::array<uint8_t, 32> bytes{};
    random(bytes);
    return hex_lower(bytes);
}

std::string sha256_hex(std::string_view text) { return hex_lower(sha256(text_bytes(text))); }

std::string remote_control_settings_json(const RemoteControlSettings& s) {
    std::string out = "{\n";
    append_line(out, 1, "enabled", boolean_text(s.enabled), false);
    append_line(out, 1, "port", std::to_string(s.port), false);
    std::string obs = "{\n";
    append_line(obs, 2, "enabled", boolean_text(s.obs.enabled), false);
    append_line(obs, 2, "port", std::to_string(s.obs.port), false);
    append_line(obs, 2, "allow_network", boolean_text(s.obs.allow_network), false);
    append_line(obs, 2, "auth_required", boolean_text(s.obs.auth_required), false);
    append_line(obs, 2, "password", json_text(s.obs.password), true);
    obs += "  }";
    append_line(out, 1, "obs", obs, false);
    append_line(out, 1, "token", json_text(s.token), false);
    append_line(out, 1, "allow_network", boolean_text(s.allow_network), false);
    append_line(out, 1, "network_port", std::to_string(s.network_port), false);
    append_line(out, 1, "instance_name", json_text(s.instance_name), false);
    std::string devices = "[]";
    if (!s.devices.empty()) {
        devices = "[\n";
        for (size_t i = 0; i < s.devices.size(); ++i) {
            devices += "    " + device_json(s.devices[i]) + (i + 1 < s.devices.size() ? ",\n" : "\n");
        }
        devices += "  ]";
    }
    append_line(out, 1, "devices", devices, false);
    append_line(out, 1, "relay", boolean_text(s.relay), false);
    append_line(out, 1, "relay_url", json_text(s.relay_url), false);
    append_line(out, 1, "relay_secret", json_text(s.relay_secret), false);
    append_line(out, 1, "pair_preset", json_text(s.pair_preset), true);
    out += "}";
    return out;
}

std::expected<ReadSettings, std::string> read_remote_control_settings(std::string_view text) {
    std::expected<Value, json::ReadError> value = json::parse_json_value(text);
    if (!value) {
        return std::unexpected(value.error().text());
    }
    const std::optional<json::Object> members = members_of(*value, settings_keys);
    if (!members) {
        return std::unexpected(std::string("it isn't a settings object"));
    }
    ReadSettings read{default_remote_control_settings(), {}, false};
    RemoteControlSettings& s = read.settings;
    FieldReader fields(*members, "", read.notes);
    fields.boolean("enabled", s.enabled);
    fields.port("port", s.port);
    if (const Value* obs = fields.find("obs")) {
        if (const std::optional<json::Object> obs_members = members_of(*obs, obs_keys)) {
            FieldReader obs_fields(*obs_members, "\"obs\" ", read.notes);
            obs_fields.boolean("enabled", s.obs.enabled);
            obs_fields.port("port", s.obs.port);
            obs_fields.boolean("allow_network", s.obs.allow_network);
            obs_fields.boolean("auth_required", s.obs.auth_required);
            obs_fields.text("password", s.obs.password);
        } else {
            fields.bad("obs", *obs, "isn't an object", "its defaults");
        }
    }
    fields.text("token", s.token);
    fields.boolean("allow_network", s.allow_network);
    fields.port("network_port", s.network_port);
    fields.text("instance_name", s.instance_name);
    if (const Value* devices = fields.find("devices")) {
        if (const json::Array* list = devices->if_array()) {
            for (size_t i = 0; i < list->size(); ++i) {
                const std::string where = "device " + std::to_string(i + 1) + " ";
                std::expected<Device, std::string> device =
                    read_device((*list)[i], where, read.notes);
                if (device) {
                    s.devices.push_back(std::move(*device));
                } else {
                    read.dropped_device = true;
                    read.notes.push_back("remote control: " + where + "is damaged (" +
                                         device.error() + "): it must pair again");
                }
            }
        } else {
            read.dropped_device = true;
            fields.bad("devices", *devices, "isn't a list", "no devices");
        }
    }
    fields.boolean("relay", s.relay);
    fields.text("relay_url", s.relay_url);
    fields.text("relay_secret", s.relay_secret);
    fields.text("pair_preset", s.pair_preset);
    return read;
}

std::expected<void, std::string> save_remote_control_settings(
    const std::filesystem::path& folder, const RemoteControlSettings& settings) {
    return write_file_atomically(remote_control_settings_path(folder),
                                 remote_control_settings_json(settings));
}

LoadedSettings load_remote_control_settings(const std::filesystem::path& folder,
                                            const RandomSource& random, const Clock& clock) {
    const std::filesystem::path path = remote_control_settings_path(folder);
    LoadedSettings loaded{default_remote_control_settings(), {}};
    std::vector<std::string>& notes = loaded.notes;
    const auto save = [&] {
        if (auto saved = save_remote_control_settings(folder, loaded.settings); !saved) {
            note(notes, "remote control: can't save the settings: " + saved.error());
        }
    };
    std::expected<std::string, FileReadError> text = read_whole_file(path);
    std::optional<std::string> unreadable;
    if (!text) {
        if (!text.error().missing) {
            unreadable = text.error().text;
        }
    } else if (std::expected<ReadSettings, std::string> read =
                   read_remote_control_settings(*text)) {
        for (std::string& line : read->notes) {
            note(notes, std::move(line));
        }
        if (read->dropped_device) {
            const auto copied = copy_aside(path, clock.unix_ms());
            note(notes, copied ? "remote control: the settings as they were are kept in " +
                                     copied->string()
                               : "remote control: can't keep the settings as they were: " +
                                     copied.error());
        }
        loaded.settings = std::move(read->settings);
    } else {
        unreadable = read.error();
    }
    if (unreadable) {
        const auto moved = move_aside(path, clock.unix_ms());
        note(notes, "remote control: the settings can't be read (" + *unreadable + "): " +
                        (moved ? "kept as " + moved->string() + ", "
                               : "and can't be moved aside (" + moved.error() + "), ") +
                        "using the defaults");
        if (!moved) {
            // Never written over: this run keeps its settings in memory only.
            loaded.settings.token = new_random_hex_secret(random);
            return loaded;
        }
    }
    RemoteControlSettings& s = loaded.settings;
    if (s.obs.enabled && s.obs.password.empty()) {
        s.obs.password = new_random_hex_secret(random);
        save();
    }
    if (s.obs.port == 0) {
        s.obs.port = 4455;
    }
    if (s.port == 0) {
        s.port = 28710;
    }
    if (s.network_port == 0) {
        s.network_port = 28810;
    }
    if (trim_white_space(s.relay_url).empty()) {
        s.relay_url = std::string(default_relay_endpoint());
    }
    if (!pair_preset_scopes(s.pair_preset)) {
        s.pair_preset = "full";
    }
    if (s.token.size() < 32) {
        s.token = new_random_hex_secret(random);
        save();
    }
    return loaded;
}

std::expected<void, std::string> check_relay_url(std::string_view url) {
    const size_t scheme_end = url.find("://");
    if (scheme_end == std::string_view::npos) {
        return {};
    }
    const std::string_view scheme = url.substr(0, scheme_end);
    if (scheme == "wss") {
        return {};
    }
    if (scheme != "ws") {
        return std::unexpected("the relay address isn't wss:// or ws://");
    }
    std::string_view rest = url.substr(scheme_end + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (const size_t at = rest.rfind('@'); at != std::string_view::npos) {
        rest.remove_prefix(at + 1);
    }
    std::string_view host = rest;
    if (rest.starts_with('[')) {
        host = rest.substr(1, rest.find(']') == std::string_view::npos ? 0 : rest.find(']') - 1);
    } else if (const size_t colon = rest.find(':'); colon != std::string_view::npos) {
        host = rest.substr(0, colon);
    }
    if (host == "127.0.0.1" || host == "::1" || host == "localhost") {
        return {};
    }
    return std::unexpected(
        "the relay secret goes only over wss://: ws:// is for 127.0.0.1, ::1 and localhost");
}

}  // namespace tandra::control
