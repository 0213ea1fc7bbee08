#include "control/server/server.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "control/controller/pairing.h"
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

std::string disconnect_reason(const Error& error) {
    if (error.message == net::ws_not_open ||
        error.message.find("End of file") != std::string::npos) {
        return "the device closed the connection";
    }
    return "the network dropped (" + error.message + ")";
}

std::string rpc_error_text(std::string message) {
    return json::to_compact_text(jsonrpc_error(
        nullptr, RpcError{std::move(message), std::nullopt, rpc_code::invalid_request}));
}

// "view", "control", "moderate", "full" (the four in any order) or "custom".
std::string preset_for_scopes(std::vector<std::string> scopes) {
    std::sort(scopes.begin(), scopes.end());
    if (scopes.empty()) {
        return "view";
    }
    if (scopes == std::vector<std::string>{"control"}) {
        return "control";
    }
    if (scopes == std::vector<std::string>{"chat"}) {
        return "moderate";
    }
    if (scopes == std::vector<std::string>{"broadcast", "chat", "control", "manage"}) {
        return "full";
    }
    return "custom";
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

bool ControlServer::device_listed(const std::string& id) const {
    std::lock_guard lock(settings_mutex_);
    return std::any_of(settings_.devices.begin(), settings_.devices.end(),
                       [&](const Device& device) { return device.id == id; });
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
        stop_network_side();
        stop_loopback_side();
        return;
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
    std::lock_guard lock(network_mutex_);
    if (network_ != nullptr) {
        return;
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
    auto opened = ControlListener::open("0.0.0.0", copy.network_port, hooks(true));
    if (!opened) {
        set_error(opened.error());
        return;
    }
    network_ = std::move(*opened);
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

void ControlServer::stop() {
    if (stopped_.exchange(true)) {
        return;
    }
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
        std::lock_guard lock(settings_mutex_);
        for (const Device& device : settings_.devices) {
            if (device.id == auth.device_id) {
                for (const std::string& scope : device.scopes) {
                    scopes.emplace_back(scope);
                }
                break;
            }
        }
        hello.emplace("scopes", std::move(scopes));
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
    // The compatibility port, the advertisement and the relay do not run from this server yet:
    // their settings are reported, and what runs as not running.
    json::Object obs{
        {"allow_network", copy.obs.allow_network},
        {"auth_required", copy.obs.auth_required},
        {"enabled", copy.obs.enabled},
        {"error", nullptr},
        {"password", copy.obs.password},
        {"port", copy.obs.port},
        {"running", false},
    };
    json::Object relay{
        {"devices", 0},   {"enabled", copy.relay}, {"error", nullptr},
        {"rid", nullptr}, {"state", "off"},        {"url", copy.relay_url},
    };
    json::Value address;
    if (!network_port.is_null()) {
        if (auto home = home_network_address()) {
            address = ip_address_text(*home);
        }
    }
    return json::Object{
        {"address", std::move(address)},
        {"advert_error", nullptr},
        {"advertised", false},
        {"noise_key", nullptr},
        {"obs", std::move(obs)},
        {"pairing", pairing},
        {"presets", std::move(presets)},
        {"relay", std::move(relay)},
        {"studio_id", nullptr},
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

MethodOutcome ControlServer::claim_pairing(const json::Value& params, SharedAuth& auth) {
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
    std::optional<std::string> noise_key;
    bool noise_key_bad = false;
    if (const json::Value* given = params.find("noise_key"); given && given->if_string()) {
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
        {"relay", nullptr},
    };
    {
        std::lock_guard lock(auth.mutex);
        auth.auth = SessionAuth{AuthKind::device, device_id};
    }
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
    if (decided->admission.encrypted) {
        // The encrypted session is not served on this port yet: the client is told why.
        ws->close(1008, "encrypted sessions are not available");
        return;
    }
    run_session(*ws, decided->admission, network ? "network" : "local");
}

void ControlServer::run_session(net::WsServerConnection& ws, const Admission& admission,
                                const std::string& transport) {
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
                device.last_via = "network";
                (void)save_remote_control_settings(data_folder_, settings_);
                break;
            }
        }
    }
    auto requests = std::make_shared<SessionRequests>();
    const std::weak_ptr<ControlServer> weak = weak_from_this();
    const std::weak_ptr<std::atomic<bool>> kick_flag = entry.kick;
    requests->run = [weak, shared_auth, kick_flag](std::string_view method,
                                                   const json::Value& params,
                                                   std::vector<std::string>&) -> MethodOutcome {
        auto server = weak.lock();
        const SessionAuth auth = shared_auth->get();
        if (auth.kind == AuthKind::pairing) {
            if (method == "ping") {
                return json::Value(json::Object{{"pong", true}});
            }
            if (method == "pair.claim" && server != nullptr) {
                return server->claim_pairing(params, *shared_auth);
            }
            return std::unexpected(RpcError{"pair first (pair.claim with the code Studio shows)",
                                            std::nullopt, rpc_code::unauthorized});
        }
        if (auth.kind == AuthKind::device && server != nullptr &&
            !server->device_listed(auth.device_id)) {
            if (auto kick = kick_flag.lock()) {
                kick->store(true);
            }
            return std::unexpected(RpcError{"this device was removed in Studio: pair it again",
                                            std::nullopt, rpc_code::unauthorized});
        }
        if (method == "ping") {
            const int64_t now = server ? server->options_.clock->unix_ms() : 0;
            return json::Value(json::Object{{"pong", true}, {"time_ms", now}});
        }
        if (method == "pair.claim") {
            return std::unexpected(RpcError{"this connection is already paired", std::nullopt,
                                            rpc_code::invalid_params});
        }
        return std::unexpected(RpcError{"no such method: " + std::string(method), std::nullopt,
                                        rpc_code::method_not_found});
    };
    (void)ws.send_text(jsonrpc_notification_text("hello", hello_params(admission.auth)));

    const auto start = clock.monotonic_ns();
    auto last_heard = start;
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
            if (auto sent = ws.send_text(text); !sent) {
                reason = "sending failed: " + sent.error().message;
                break;
            }
        }
        if (!reason.empty()) {
            break;
        }
        auto got = ws.read_for(options_.poll);
        if (!got) {
            reason = disconnect_reason(got.error());
            break;
        }
        if (*got) {
            switch ((*got)->frame) {
                case net::WsFrame::text:
                    last_heard = clock.monotonic_ns();
                    dispatch_request(requests, std::move((*got)->data));
                    break;
                case net::WsFrame::binary:
                    last_heard = clock.monotonic_ns();
                    requests->replies->send(rpc_error_text("send JSON in text frames"));
                    break;
                case net::WsFrame::close:
                    reason = "the client said goodbye";
                    break;
                case net::WsFrame::ping:
                case net::WsFrame::pong:
                    break;
            }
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
    ws.close();
    std::lock_guard lock(conns_mutex_);
    std::erase_if(conns_, [&](const Connection& c) { return c.number == entry.number; });
}

}  // namespace tandra::control
