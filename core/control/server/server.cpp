#include "control/server/server.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "control/controller/pairing.h"
#include "control/server/catalog_actions.h"
#include "base/hex_bytes.h"
#include "control/server/compat_sessions.h"
#include "control/files/noise_key_file.h"
#include "control/proto/identities.h"
#include "control/proto/noise.h"
#include "json/write.h"

namespace tandra::control {

namespace {

const std::vector<std::string_view> scope_names{"control", "chat", "broadcast", "manage"};

json::Array text_array(const std::vector<std::string_view>& texts) {
    json::Array out;
    for (const std::string_view text : texts) {
        out.emplace_back(text);
    }
    return out;
}

json::Value optional_text(const std::optional<std::string>& text) {
    return text ? json::Value(*text) : json::Value();
}

bool blank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos;
}

std::string rpc_error_text(std::string message) {
    return json::to_compact_text(jsonrpc_error(
        nullptr, RpcError{std::move(message), std::nullopt, rpc_code::invalid_request}));
}

}  // namespace

const std::vector<std::string_view>& announced_topics() {
    static const std::vector<std::string_view> topics{
        "scenes",  "layers",         "filters",      "audio",       "sources",      "automations",
        "stream",  "record",         "vcam",         "ndi",         "destinations", "stats",
        "meters",  "chat",           "activity",     "stream_info", "dynamic",      "variables",
        "avatars", "collections",    "replay",       "media",       "web",          "transitions",
        "update",  "theme",          "audio_groups", "quillet",     "app_volume",   "gpus",
        "network", "source_settings"};
    return topics;
}

const std::vector<std::string_view>& announced_features() {
    static const std::vector<std::string_view> features{"typed_methods", "typed_events", "scopes",
                                                        "chat_view", "remote_channel"};
    return features;
}

std::shared_ptr<ControlServer> ControlServer::start(std::shared_ptr<ControlHost> host,
                                                    std::filesystem::path data_folder,
                                                    std::string version,
                                                    ControlServerOptions options) {
    if (!options.random) {
        options.random = noise_random_bytes;
    }
    if (options.actions == nullptr) {
        options.actions = std::make_shared<CatalogActions>(host, options.controller);
    }
    std::shared_ptr<ControlServer> server(new ControlServer());
    server->host_ = std::move(host);
    server->data_folder_ = std::move(data_folder);
    server->version_ = std::move(version);
    server->options_ = std::move(options);
    LoadedSettings loaded = load_remote_control_settings(
        server->data_folder_, server->options_.random, *server->options_.clock);
    server->settings_ = std::move(loaded.settings);
    server->settings_notes_ = std::move(loaded.notes);
    server->reconfigure();
    return server;
}

ControlServer::~ControlServer() {
    stop();
}

void ControlServer::set_error(std::string text) {
    std::lock_guard lock(error_mutex_);
    error_ = std::move(text);
}

RemoteControlSettings ControlServer::settings() const {
    std::lock_guard lock(settings_mutex_);
    return settings_;
}

std::optional<std::vector<std::string>> ControlServer::device_scopes(const std::string& id) const {
    std::lock_guard lock(settings_mutex_);
    for (const Device& device : settings_.devices) {
        if (device.id == id) {
            return device.scopes;
        }
    }
    return std::nullopt;
}

size_t ControlServer::session_count() const {
    std::lock_guard lock(conns_mutex_);
    return conns_.size();
}

std::string ControlServer::current_instance_name() const {
    {
        std::lock_guard lock(registration_mutex_);
        if (registration_) {
            return registration_->entry().instance_name;
        }
    }
    std::lock_guard lock(settings_mutex_);
    return blank(settings_.instance_name) ? std::string(default_instance_name)
                                          : settings_.instance_name;
}

void ControlServer::reconfigure() {
    if (stopped_.load()) {
        return;
    }
    const RemoteControlSettings copy = settings();
    {
        std::lock_guard lock(error_mutex_);
        error_.reset();
    }
    if (!copy.enabled) {
        stop_obs_listener();
        stop_network_side();
        stop_loopback_side();
        return;
    }
    if (!copy.obs.enabled) {
        stop_obs_listener();
    } else {
        std::lock_guard lock(obs_mutex_);
        if (obs_ == nullptr) {
            ObsPortOptions obs_options;
            obs_options.clock = options_.clock;
            auto started = ObsListener::start(
                copy.obs, obs_options,
                compat_sessions(host_, options_.controller, options_.actions, copy.obs,
                                *options_.clock));
            if (started) {
                obs_ = std::move(*started);
                obs_error_.reset();
            } else {
                obs_error_ = started.error();
            }
        }
    }
    // The connection threads hold the server alive; the listeners only reach it through these.
    const std::weak_ptr<ControlServer> weak = weak_from_this();
    const auto hooks = [weak](bool network) {
        ListenerHooks hooks;
        hooks.session_count = [weak] {
            auto server = weak.lock();
            return server ? server->session_count() : size_t{0};
        };
        hooks.server_stopped = [weak] {
            auto server = weak.lock();
            return server == nullptr || server->stopped_.load();
        };
        hooks.serve = [weak, network](int socket) {
            if (auto server = weak.lock()) {
                server->serve_connection(socket, network);
            } else {
                ::close(socket);
            }
        };
        return hooks;
    };
    {
        std::unique_lock lock(loopback_mutex_);
        if (loopback_ == nullptr) {
            auto opened = ControlListener::open("127.0.0.1", copy.port, hooks(false));
            if (!opened) {
                set_error(opened.error());
            } else {
                loopback_ = std::move(*opened);
                const uint16_t bound = loopback_->port();
                lock.unlock();
                DiscoveryEntry entry;
                entry.port = bound;
                entry.token = copy.token;
                entry.pid = static_cast<uint32_t>(::getpid());
                entry.instance_name = blank(copy.instance_name) ? std::string(default_instance_name)
                                                                : copy.instance_name;
                entry.version = version_;
                auto registered = register_instance(data_folder_, std::move(entry));
                std::lock_guard registration_lock(registration_mutex_);
                if (registered) {
                    registration_.reset();
                    registration_.emplace(std::move(*registered));
                } else {
                    set_error("can't write the discovery file: " + registered.error());
                }
            }
        }
    }
    if (!copy.allow_network) {
        stop_network_side();
        return;
    }
    std::optional<uint16_t> network_port;
    {
        std::lock_guard lock(network_mutex_);
        if (network_ == nullptr) {
            start_network_listener(copy, hooks(true));
        }
        if (network_ != nullptr) {
            network_port = network_->port();
        }
    }
    if (network_port) {
        start_advertisement(*network_port);
        start_relay_link(copy);
    }
}

void ControlServer::start_advertisement(uint16_t network_port) {
    if (std::getenv("TANDRA_NO_MDNS") != nullptr) {
        return;
    }
    {
        std::lock_guard lock(advert_mutex_);
        if (advert_ != nullptr) {
            return;
        }
    }
    std::optional<NoiseKeypair> keys;
    {
        std::lock_guard lock(noise_mutex_);
        keys = noise_;
    }
    if (!keys) {
        return;  // the key's failure is the server's error already
    }
    std::string fingerprint;
    {
        std::lock_guard lock(identity_mutex_);
        if (identity_) {
            fingerprint = certificate_fingerprint(identity_->certificate);
        }
    }
    const std::string name = current_instance_name();
    const std::string studio_id = studio_id_for_key(keys->public_key);
    net::MdnsService service{
        net::dns_label_from_name(name, default_instance_name),
        std::string(advertised_service_type),
        "tandra-" + studio_id + ".local.",
        network_port,
        {{"v", "1"},
         {"id", studio_id},
         {"name", name},
         {"fp", fingerprint},
         {"nk", hex_lower(keys->public_key)}},
        {},
    };
    net::MdnsOptions where = options_.advertisement;
    if (auto home = home_network_address()) {
        if (const auto* v4 = std::get_if<Ipv4Address>(&*home)) {
            service.addresses.push_back(*v4);
            where.interface = *v4;
        }
    }
    auto started = net::MdnsResponder::start(std::move(service), where);
    std::lock_guard lock(advert_mutex_);
    if (started) {
        advert_ = std::move(*started);
        advert_error_.reset();
    } else {
        advert_error_ = "DNS-SD: " + started.error();
    }
}

void ControlServer::start_network_listener(const RemoteControlSettings& copy, ListenerHooks hooks) {
    {
        std::lock_guard noise_lock(noise_mutex_);
        if (!noise_) {
            auto kept = keep_noise_key(data_folder_, *options_.clock);
            if (kept) {
                noise_ = kept->pair;
            } else {
                set_error(kept.error());
            }
        }
    }
    {
        std::lock_guard identity_lock(identity_mutex_);
        if (!identity_) {
            auto made = make_remote_certificate(data_folder_);
            if (!made) {
                set_error(made.error());
                return;
            }
            identity_ = std::move(*made);
        }
        if (tls_ == nullptr) {
            auto config = tls_server_config(*identity_);
            if (!config) {
                set_error("TLS: " + config.error());
                return;
            }
            tls_ = *config;
        }
    }
    auto opened = ControlListener::open("0.0.0.0", copy.network_port, std::move(hooks));
    if (!opened) {
        set_error(opened.error());
        return;
    }
    network_ = std::move(*opened);
}

void ControlServer::start_relay_link(const RemoteControlSettings& copy) {
    std::lock_guard lock(relay_mutex_);
    if (!copy.relay) {
        relay_.reset();
        return;
    }
    if (relay_ != nullptr) {
        return;
    }
    std::optional<NoiseKeypair> keys;
    {
        std::lock_guard noise_lock(noise_mutex_);
        keys = noise_;
    }
    if (!keys) {
        std::lock_guard status_lock(relay_status_.lock);
        relay_status_.state = "error";
        relay_status_.error = "devices aren't allowed";
        return;
    }
    const Key32 secret = ensure_relay_secret();
    RelayLinkSetup setup;
    setup.secret = secret;
    setup.studio_private = keys->private_key;
    setup.clock = options_.clock;
    setup.handler = std::weak_ptr<RelayDeviceHandler>(
        std::static_pointer_cast<RelayDeviceHandler>(shared_from_this()));
    setup.status = &relay_status_;
    relay_ = std::make_unique<RelayLink>(
        copy.relay_url.empty() ? default_relay_endpoint() : std::string_view(copy.relay_url),
        std::move(setup));
}

Key32 ControlServer::ensure_relay_secret() {
    std::lock_guard lock(settings_mutex_);
    if (auto secret = hex_to_key32(settings_.relay_secret)) {
        return *secret;
    }
    // Switched on without a secret (or with a damaged one): the studio makes its own and keeps
    // it, since the relay id devices learn is derived from it.
    settings_.relay_secret = new_random_hex_secret(options_.random);
    if (auto saved = save_remote_control_settings(data_folder_, settings_); !saved) {
        set_error("can't save the relay secret: " + saved.error());
    }
    const auto secret = hex_to_key32(settings_.relay_secret);
    if (!secret) {
        std::fprintf(stderr, "remote control: the relay secret\n");
        std::abort();
    }
    return *secret;
}

std::optional<RelayRoute> ControlServer::relay_pairing_info() const {
    std::lock_guard lock(settings_mutex_);
    if (!settings_.relay || !settings_.allow_network) {
        return std::nullopt;
    }
    const auto secret = hex_to_key32(settings_.relay_secret);
    if (!secret) {
        return std::nullopt;  // no relay id without a secret the relay could know it by
    }
    return RelayRoute{settings_.relay_url, relay_id_for_secret(*secret)};
}

void ControlServer::add_relay_fields(json::Object& object) const {
    {
        std::lock_guard lock(noise_mutex_);
        if (noise_) {
            object.insert_or_assign("studio_id", studio_id_for_key(noise_->public_key));
            object.insert_or_assign("noise_key", hex_lower(noise_->public_key));
        }
    }
    const std::optional<RelayRoute> route = relay_pairing_info();
    object.insert_or_assign(
        "relay", route ? json::Value(json::Object{{"rid", route->rid}, {"url", route->url}})
                       : json::Value());
}

void ControlServer::stop_relay_link() {
    std::unique_ptr<RelayLink> link;
    {
        std::lock_guard lock(relay_mutex_);
        link = std::move(relay_);
    }
    link.reset();
    std::lock_guard status_lock(relay_status_.lock);
    relay_status_.state.clear();
    relay_status_.relay_id.clear();
    relay_status_.error.reset();
    relay_status_.devices = 0;
}

void ControlServer::stop_loopback_side() {
    {
        std::lock_guard lock(loopback_mutex_);
        loopback_.reset();
    }
    {
        std::lock_guard lock(registration_mutex_);
        registration_.reset();
    }
    std::lock_guard lock(conns_mutex_);
    for (Connection& connection : conns_) {
        if (connection.auth->get().kind == AuthKind::local) {
            connection.kick->store(true);
        }
    }
}

void ControlServer::stop_network_side() {
    stop_relay_link();
    {
        std::lock_guard lock(advert_mutex_);
        advert_.reset();
    }
    {
        std::lock_guard lock(network_mutex_);
        network_.reset();
    }
    std::lock_guard lock(conns_mutex_);
    for (Connection& connection : conns_) {
        if (connection.auth->get().kind != AuthKind::local) {
            connection.kick->store(true);
        }
    }
}

void ControlServer::change_settings(const std::function<void(RemoteControlSettings&)>& change) {
    std::lock_guard lock(settings_mutex_);
    change(settings_);
    (void)save_remote_control_settings(data_folder_, settings_);
}

json::Value ControlServer::renew_local_token() {
    std::string token;
    change_settings([&](RemoteControlSettings& settings) {
        settings.token = new_random_hex_secret(options_.random);
        token = settings.token;
    });
    {
        std::lock_guard lock(registration_mutex_);
        if (registration_) {
            (void)registration_->update(registration_->entry().port, token);
        }
    }
    {
        std::lock_guard lock(conns_mutex_);
        for (Connection& connection : conns_) {
            if (connection.auth->get().kind == AuthKind::local) {
                connection.kick->store(true);
            }
        }
    }
    return status();
}

json::Value ControlServer::renew_relay_secret() {
    change_settings([&](RemoteControlSettings& settings) {
        settings.relay_secret = new_random_hex_secret(options_.random);
    });
    {
        std::lock_guard lock(conns_mutex_);
        for (Connection& connection : conns_) {
            if (connection.transport == "relay" &&
                connection.auth->get().kind == AuthKind::device) {
                connection.kick->store(true);
            }
        }
    }
    stop_relay_link();
    reconfigure();
    return status();
}

void ControlServer::stop_obs_listener() {
    std::unique_ptr<ObsListener> listener;
    {
        std::lock_guard lock(obs_mutex_);
        listener = std::move(obs_);
        obs_error_.reset();
    }
    listener.reset();
}

void ControlServer::stop() {
    if (stopped_.exchange(true)) {
        return;
    }
    stop_obs_listener();
    stop_network_side();
    stop_loopback_side();
}

json::Object ControlServer::hello_params(const SessionAuth& auth) const {
    json::Object hello{
        {"protocol", "tandra/1"},
        {"instance_name", current_instance_name()},
        {"version", version_},
        {"catalog_version", catalog_version},
        {"auth", auth_word(auth.kind)},
        {"topics", text_array(announced_topics())},
        {"features", text_array(announced_features())},
    };
    if (auth.kind == AuthKind::local) {
        hello.emplace("scopes", text_array(scope_names));
    } else if (auth.kind == AuthKind::device) {
        json::Array scopes;
        {
            std::lock_guard lock(settings_mutex_);
            for (const Device& device : settings_.devices) {
                if (device.id == auth.device_id) {
                    for (const std::string& scope : device.scopes) {
                        scopes.emplace_back(scope);
                    }
                    break;
                }
            }
        }
        hello.emplace("scopes", std::move(scopes));
        add_relay_fields(hello);
    }
    return hello;
}

json::Value ControlServer::status() const {
    const RemoteControlSettings copy = settings();
    std::vector<std::string> notes;
    {
        std::lock_guard lock(settings_mutex_);
        notes = settings_notes_;
    }
    struct Seen {
        SessionAuth auth;
        std::string transport;
    };
    std::vector<Seen> snapshot;
    {
        std::lock_guard lock(conns_mutex_);
        for (const Connection& connection : conns_) {
            snapshot.push_back({connection.auth->get(), connection.transport});
        }
    }
    json::Array devices;
    for (const Device& device : copy.devices) {
        json::Array via;
        for (const Seen& connection : snapshot) {
            if (connection.auth.kind == AuthKind::device &&
                connection.auth.device_id == device.id) {
                via.emplace_back(connection.transport);
            }
        }
        json::Array scopes;
        for (const std::string& scope : device.scopes) {
            scopes.emplace_back(scope);
        }
        const bool connected = !via.empty();
        devices.emplace_back(json::Object{
            {"connected", connected},
            {"id", device.id},
            {"last_seen_ms",
             device.last_seen_ms ? json::Value(*device.last_seen_ms) : json::Value()},
            {"last_via", optional_text(device.last_via)},
            {"name", device.name},
            {"noise", device.noise_key.has_value()},
            {"paired_ms", device.paired_ms},
            {"preset", preset_for_scopes(device.scopes)},
            {"scopes", std::move(scopes)},
            {"via", std::move(via)},
        });
    }
    json::Value port;
    {
        std::lock_guard lock(loopback_mutex_);
        if (loopback_) {
            port = loopback_->port();
        }
    }
    json::Value network_port;
    {
        std::lock_guard lock(network_mutex_);
        if (network_) {
            network_port = network_->port();
        }
    }
    json::Value fingerprint;
    {
        std::lock_guard lock(identity_mutex_);
        if (identity_) {
            fingerprint = certificate_fingerprint(identity_->certificate);
        }
    }
    json::Value error;
    {
        std::lock_guard lock(error_mutex_);
        error = optional_text(error_);
    }
    json::Array settings_report;
    for (const std::string& note : notes) {
        settings_report.emplace_back(note);
    }
    bool pairing = false;
    {
        std::lock_guard lock(pairing_mutex_);
        pairing = pairing_.current(options_.clock->monotonic_ns()) != nullptr;
    }
    json::Array presets;
    for (const char* preset : {"view", "control", "moderate", "full"}) {
        json::Array scopes;
        for (const std::string& scope :
             pair_preset_scopes(preset).value_or(std::vector<std::string>{})) {
            scopes.emplace_back(scope);
        }
        presets.emplace_back(json::Object{{"id", preset}, {"scopes", std::move(scopes)}});
    }
    json::Object obs;
    {
        std::lock_guard lock(obs_mutex_);
        obs = json::Object{
            {"allow_network", copy.obs.allow_network},
            {"auth_required", copy.obs.auth_required},
            {"enabled", copy.obs.enabled},
            {"error", optional_text(obs_error_)},
            {"password", copy.obs.password},
            {"port", obs_ != nullptr ? obs_->port() : copy.obs.port},
            {"running", obs_ != nullptr},
        };
    }
    json::Object relay;
    {
        std::lock_guard lock(relay_status_.lock);
        const bool linked = !relay_status_.state.empty();
        relay = json::Object{
            {"devices", linked ? relay_status_.devices : 0u},
            {"enabled", copy.relay},
            {"error", optional_text(relay_status_.error)},
            {"rid", linked && !relay_status_.relay_id.empty() ? json::Value(relay_status_.relay_id)
                                                               : json::Value()},
            {"state", linked ? relay_status_.state : std::string("off")},
            {"url", copy.relay_url},
        };
    }
    json::Value advert_error;
    bool advertised = false;
    {
        std::lock_guard lock(advert_mutex_);
        advertised = advert_ != nullptr;
        advert_error = optional_text(advert_error_);
    }
    json::Value noise_public;
    json::Value studio_id;
    {
        std::lock_guard lock(noise_mutex_);
        if (noise_) {
            noise_public = hex_lower(noise_->public_key);
            studio_id = studio_id_for_key(noise_->public_key);
        }
    }
    json::Value address;
    if (!network_port.is_null()) {
        if (auto home = home_network_address()) {
            address = ip_address_text(*home);
        }
    }
    return json::Object{
        {"address", std::move(address)},
        {"advert_error", std::move(advert_error)},
        {"advertised", advertised},
        {"noise_key", std::move(noise_public)},
        {"obs", std::move(obs)},
        {"pairing", pairing},
        {"presets", std::move(presets)},
        {"relay", std::move(relay)},
        {"studio_id", std::move(studio_id)},
        {"allow_network", copy.allow_network},
        {"connections", snapshot.size()},
        {"devices", std::move(devices)},
        {"discovery", (data_folder_ / discovery_file_name).string()},
        {"enabled", copy.enabled},
        {"error", std::move(error)},
        {"fingerprint", std::move(fingerprint)},
        {"instance_name", current_instance_name()},
        {"network_port", network_port},
        {"network_running", !network_port.is_null()},
        {"pair_preset", copy.pair_preset},
        {"port", port},
        {"preferred_network_port", copy.network_port},
        {"preferred_port", copy.port},
        {"running", !port.is_null()},
        {"scopes", text_array(scope_names)},
        {"settings_report", std::move(settings_report)},
        {"token", copy.token},
    };
}

std::string ControlServer::show_pairing_code() {
    std::lock_guard lock(pairing_mutex_);
    return pairing_.show(options_.random, options_.clock->monotonic_ns()).code;
}

void ControlServer::cancel_pairing() {
    std::lock_guard lock(pairing_mutex_);
    pairing_.discard();
}

json::Value ControlServer::revoke_device(const std::string& id) {
    {
        std::lock_guard lock(settings_mutex_);
        std::erase_if(settings_.devices, [&](const Device& device) { return device.id == id; });
        (void)save_remote_control_settings(data_folder_, settings_);
    }
    {
        std::lock_guard lock(conns_mutex_);
        for (Connection& connection : conns_) {
            const SessionAuth auth = connection.auth->get();
            if (auth.kind == AuthKind::device && auth.device_id == id) {
                connection.kick->store(true);
            }
        }
    }
    return status();
}

MethodOutcome ControlServer::claim_pairing(const json::Value& params, SharedAuth& auth,
                                           SessionState& session) {
    const auto text_param = [&](std::string_view key) {
        const json::Value* value = params.find(key);
        return value != nullptr && value->if_string() != nullptr ? *value->if_string()
                                                                 : std::string();
    };
    const auto unauthorized = [](std::string message) {
        return std::unexpected(RpcError{std::move(message), std::nullopt, rpc_code::unauthorized});
    };
    const std::string code = text_param("code");
    std::string name = text_param("name");
    {
        const size_t first = name.find_first_not_of(" \t\r\n\f\v");
        const size_t last = name.find_last_not_of(" \t\r\n\f\v");
        name = first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
        name = without_controls(name, 60);
        if (name.empty()) {
            name = "Device";
        }
    }
    std::optional<std::string> noise_key = session.client_key;
    bool noise_key_bad = false;
    if (const json::Value* given = params.find("noise_key");
        !noise_key && given && given->if_string()) {
        std::string lower;
        for (const char c : *given->if_string()) {
            lower += static_cast<char>(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c);
        }
        noise_key_bad =
            lower.size() != 64 || lower.find_first_not_of("0123456789abcdef") != std::string::npos;
        noise_key = lower;
    }

    std::lock_guard pairing_lock(pairing_mutex_);
    const auto now = options_.clock->monotonic_ns();
    const PairingCode* showing = pairing_.current(now);
    if (showing == nullptr) {
        return unauthorized(std::string(no_code_text) +
                            ": open Settings \u203a Remote control and choose Pair a device");
    }
    if (noise_key_bad && pairing_code_matches(showing->code, code)) {
        return std::unexpected(RpcError{"noise_key is 64 hex digits (an X25519 public key)",
                                        std::nullopt, rpc_code::invalid_params});
    }
    if (auto claimed = pairing_.claim(code, now); !claimed) {
        return unauthorized(std::string(claimed.error()));
    }
    const std::string token = new_random_hex_secret(options_.random);
    const std::string device_id = new_random_hex_secret(options_.random).substr(0, 16);
    std::vector<std::string> scopes;
    {
        std::lock_guard lock(settings_mutex_);
        scopes = pair_preset_scopes(settings_.pair_preset)
                     .value_or(std::vector<std::string>{"control", "chat", "broadcast", "manage"});
        if (noise_key) {
            std::erase_if(settings_.devices,
                          [&](const Device& device) { return device.noise_key == noise_key; });
        }
        Device device;
        device.id = device_id;
        device.name = name;
        device.token_sha256 = sha256_hex(token);
        device.paired_ms = options_.clock->unix_ms();
        device.last_seen_ms = options_.clock->unix_ms();
        device.noise_key = noise_key;
        device.scopes = scopes;
        settings_.devices.push_back(std::move(device));
        if (auto saved = save_remote_control_settings(data_folder_, settings_); !saved) {
            return std::unexpected(
                RpcError{"can't save the device: " + saved.error(), std::nullopt, -32014});
        }
    }
    json::Value fingerprint;
    {
        std::lock_guard lock(identity_mutex_);
        if (identity_) {
            fingerprint = certificate_fingerprint(identity_->certificate);
        }
    }
    json::Array scope_list;
    for (const std::string& scope : scopes) {
        scope_list.emplace_back(scope);
    }
    json::Object answer{
        {"token", token},
        {"device_id", device_id},
        {"name", name},
        {"instance_name", current_instance_name()},
        {"protocol", "tandra/1"},
        {"scopes", std::move(scope_list)},
        {"fingerprint", std::move(fingerprint)},
    };
    add_relay_fields(answer);
    {
        std::lock_guard lock(auth.mutex);
        auth.auth = SessionAuth{AuthKind::device, device_id};
    }
    session.set_caller_name("api:" + name);
    return json::Value(std::move(answer));
}

void ControlServer::serve_connection(int socket, bool network) {
    const int on = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    std::optional<Admitted> decided;
    const auto admit = [&](const net::WsUpgradeRequest& request)
        -> std::expected<net::WsAcceptance, net::WsRefusal> {
        auto admitted = [&] {
            std::lock_guard lock(settings_mutex_);
            return admit_control_request(request, settings_, network);
        }();
        if (!admitted) {
            return std::unexpected(admitted.error());
        }
        decided = *admitted;
        return net::WsAcceptance{admitted->subprotocol};
    };
    TlsServerConfig tls;
    if (network) {
        std::lock_guard lock(identity_mutex_);
        tls = tls_;
        if (tls == nullptr) {
            ::close(socket);
            return;
        }
    }
    auto ws = net::WsServerConnection::accept(socket, admit, {}, tls.get());
    if (!ws || !decided) {
        return;
    }
    if (!decided->admission.encrypted) {
        PlainWsLink link(*ws);
        run_session(link, decided->admission, network ? "network" : "local");
        return;
    }
    // The client's opening comes first, within the handshake's time.
    const auto start = options_.clock->monotonic_ns();
    std::optional<std::string> first;
    while (!first && !stopped_.load() && options_.clock->monotonic_ns() - start < opening_wait) {
        auto got = ws->read_for(options_.poll);
        if (!got) {
            return;
        }
        if (*got && (*got)->frame == net::WsFrame::binary) {
            first = std::move((*got)->data);
        } else if (*got && (*got)->frame != net::WsFrame::ping &&
                   (*got)->frame != net::WsFrame::pong) {
            return;
        }
    }
    if (!first) {
        ws->close(1008, "no handshake");
        return;
    }
    auto answered = answer_opening(
        std::span(reinterpret_cast<const uint8_t*>(first->data()), first->size()));
    if (!answered) {
        ws->close(1008, answered.error());
        return;
    }
    if (!ws->send_binary(answered->finished.message)) {
        return;
    }
    NoiseWsLink link(*ws, std::move(answered->finished.session));
    Admission admission{answered->label, answered->auth, true};
    run_session(link, admission, "noise", answered->client_key);
}

std::expected<ControlServer::OpeningParty, std::string> ControlServer::opening_party(
    const PendingOpening& opening) {
    if (opening.opening.mode == OpeningMode::pair) {
        std::lock_guard lock(pairing_mutex_);
        auto psk = pairing_.opening_psk(options_.clock->monotonic_ns());
        if (!psk) {
            return std::unexpected(std::string(psk.error()));
        }
        return OpeningParty{*psk, SessionAuth{AuthKind::pairing, {}}, "pairing"};
    }
    const std::string key = hex_lower(opening.client_key);
    std::lock_guard lock(settings_mutex_);
    for (const Device& device : settings_.devices) {
        if (device.noise_key && *device.noise_key == key) {
            const auto psk = hex_to_key32(device.token_sha256);
            if (!psk) {
                return std::unexpected("the device's record is damaged: pair it again");
            }
            return OpeningParty{*psk, SessionAuth{AuthKind::device, device.id}, device.name};
        }
    }
    return std::unexpected("this device isn't paired (or was removed): pair it again");
}

std::expected<AnsweredOpening, std::string> ControlServer::answer_opening(
    std::span<const uint8_t> message) {
    std::optional<NoiseKeypair> keys;
    {
        std::lock_guard lock(noise_mutex_);
        keys = noise_;
    }
    if (!keys) {
        return std::unexpected("devices aren't allowed");
    }
    auto pending = accept_opening(keys->private_key, message);
    if (!pending) {
        return std::unexpected(remote_proto_error_text(pending.error()));
    }
    auto party = opening_party(*pending);
    if (!party) {
        return std::unexpected(party.error());
    }
    auto finished = finish_opening(*pending, party->psk);
    if (!finished) {
        return std::unexpected(remote_proto_error_text(finished.error()));
    }
    std::optional<std::string> client_key;
    if (party->auth.kind == AuthKind::pairing) {
        client_key = hex_lower(pending->client_key);
    }
    return AnsweredOpening{std::move(*finished), party->auth, party->label, std::move(client_key)};
}

std::expected<Key32, std::string> ControlServer::opening_key(const PendingOpening& opening) {
    auto party = opening_party(opening);
    if (!party) {
        return std::unexpected(party.error());
    }
    return party->psk;
}

bool ControlServer::full() const {
    return session_count() >= max_control_sessions;
}

std::optional<std::string> ControlServer::serve(RelayDeviceChannel& channel) {
    PendingOpening opening;
    opening.opening = channel.opening();
    opening.client_key = channel.client_key();
    std::optional<std::string> client_key;
    Admission admission;
    admission.encrypted = true;
    if (opening.opening.mode == OpeningMode::pair) {
        admission.auth = SessionAuth{AuthKind::pairing, {}};
        admission.name = "pairing";
        client_key = hex_lower(opening.client_key);
    } else {
        const std::string key = hex_lower(opening.client_key);
        std::lock_guard lock(settings_mutex_);
        for (const Device& device : settings_.devices) {
            if (device.noise_key && *device.noise_key == key) {
                admission.auth = SessionAuth{AuthKind::device, device.id};
                admission.name = device.name;
                break;
            }
        }
        if (admission.auth.kind != AuthKind::device) {
            return std::string("this device isn't paired (or was removed): pair it again");
        }
    }
    RelayedLink link(channel);
    run_session(link, admission, "relay", std::move(client_key));
    return std::nullopt;
}

void ControlServer::run_session(SessionLink& link, const Admission& admission,
                                const std::string& transport,
                                std::optional<std::string> client_key) {
    const Clock& clock = *options_.clock;
    auto shared_auth = std::make_shared<SharedAuth>();
    shared_auth->auth = admission.auth;
    Connection entry{next_connection_.fetch_add(1), transport,
                     std::make_shared<std::atomic<bool>>(false), shared_auth};
    {
        std::lock_guard lock(conns_mutex_);
        conns_.push_back(entry);
    }
    if (admission.auth.kind == AuthKind::device) {
        std::lock_guard lock(settings_mutex_);
        for (Device& device : settings_.devices) {
            if (device.id == admission.auth.device_id) {
                device.last_seen_ms = clock.unix_ms();
                device.last_via = transport == "relay" ? "relay" : "network";
                (void)save_remote_control_settings(data_folder_, settings_);
                break;
            }
        }
    }
    auto requests = std::make_shared<SessionRequests>();
    auto session = std::make_shared<SessionState>(options_.controller, options_.actions);
    session->set_caller_name("api:" + admission.name);
    session->client_key = std::move(client_key);
    session->replies = requests->replies;
    session->view_counter = chat_view_counter_;
    std::optional<Receiver<ListenerMessage>> updates;
    if (options_.controller != nullptr) {
        updates.emplace(subscribe(options_.controller->shared));
    }
    const std::weak_ptr<ControlServer> weak = weak_from_this();
    const std::weak_ptr<std::atomic<bool>> kick_flag = entry.kick;
    requests->run = [weak, shared_auth, kick_flag, session](
                        std::string_view method, const json::Value& params,
                        std::vector<std::string>& extra_texts) -> MethodOutcome {
        auto server = weak.lock();
        const SessionAuth auth = shared_auth->get();
        if (auth.kind == AuthKind::pairing) {
            if (method == "ping") {
                return json::Value(json::Object{{"pong", true}});
            }
            if (method == "pair.claim" && server != nullptr) {
                return server->claim_pairing(params, *shared_auth, *session);
            }
            return std::unexpected(RpcError{"pair first (pair.claim with the code Studio shows)",
                                            std::nullopt, rpc_code::unauthorized});
        }
        if (server == nullptr) {
            return std::unexpected(
                RpcError{"Studio is closing", std::nullopt, rpc_code::unavailable});
        }
        std::optional<std::vector<std::string>> scopes;
        if (auth.kind == AuthKind::device) {
            scopes = server->device_scopes(auth.device_id);
            if (!scopes) {
                if (auto kick = kick_flag.lock()) {
                    kick->store(true);
                }
                return std::unexpected(RpcError{"this device was removed in Studio: pair it again",
                                                std::nullopt, rpc_code::unauthorized});
            }
        }
        if (method == "ping") {
            const int64_t now = std::max<int64_t>(server->options_.clock->unix_ms(), 0);
            return json::Value(json::Object{{"pong", true}, {"time_ms", now}});
        }
        if (method == "pair.claim") {
            return std::unexpected(RpcError{"this connection is already paired", std::nullopt,
                                            rpc_code::invalid_params});
        }
        return run_session_method(*session, method, params, scopes, extra_texts);
    };
    // The session's time starts before its greeting: a peer may answer, and a test's clock move,
    // as soon as the greeting is out.
    const auto start = clock.monotonic_ns();
    auto last_heard = start;
    (void)link.send(jsonrpc_notification_text("hello", hello_params(admission.auth)));

    std::string reason;
    while (reason.empty()) {
        if (entry.kick->load()) {
            reason = "removed, or fell too far behind";
            break;
        }
        if (stopped_.load()) {
            reason = "Studio is closing";
            break;
        }
        for (const std::string& text : requests->replies->take_all()) {
            if (auto sent = link.send(text); !sent) {
                reason = "sending failed: " + sent.error();
                break;
            }
        }
        while (reason.empty() && updates) {
            auto update = updates->try_recv();
            if (!update) {
                if (update.error() == RecvError::Disconnected) {
                    // The controller dropped a subscriber it could not feed.
                    entry.kick->store(true);
                    updates.reset();
                }
                break;
            }
            offer_to_chat_views(*session, *update);
            if (std::optional<std::string> text = followed_update_text(*session, *update)) {
                if (auto sent = link.send(*text); !sent) {
                    reason = "sending failed: " + sent.error();
                }
            }
        }
        if (!reason.empty()) {
            break;
        }
        LinkInput got = link.next(options_.poll);
        switch (got.kind) {
            case LinkInput::Kind::text:
                last_heard = clock.monotonic_ns();
                dispatch_request(requests, std::move(got.data));
                break;
            case LinkInput::Kind::binary:
                last_heard = clock.monotonic_ns();
                requests->replies->send(rpc_error_text("send JSON in text frames"));
                break;
            case LinkInput::Kind::end:
                reason = std::move(got.data);
                break;
            case LinkInput::Kind::nothing:
                break;
        }
        if (reason.empty() && shared_auth->get().kind == AuthKind::device &&
            clock.monotonic_ns() - last_heard > device_silence_limit) {
            reason = "nothing from the device for " + std::to_string(device_silence_limit.count()) +
                     " s";
        }
    }

    if (const SessionAuth auth = shared_auth->get(); auth.kind == AuthKind::device) {
        std::string name = admission.name;
        {
            std::lock_guard lock(settings_mutex_);
            for (const Device& device : settings_.devices) {
                if (device.id == auth.device_id) {
                    name = device.name;
                }
            }
        }
        const auto seconds =
            std::chrono::duration_cast<std::chrono::seconds>(clock.monotonic_ns() - start).count();
        std::fprintf(stderr, "remote control: \"%s\" (%s) disconnected after %lld s: %s\n",
                     name.c_str(), transport.c_str(), static_cast<long long>(seconds),
                     reason.c_str());
    }
    end_topic_subscriptions(*session);
    close_chat_views(*session);
    updates.reset();
    link.finish();
    std::lock_guard lock(conns_mutex_);
    std::erase_if(conns_, [&](const Connection& c) { return c.number == entry.number; });
}

}  // namespace tandra::control
