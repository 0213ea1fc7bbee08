#pragma once
// The remote-control server: the settings it runs by, the loopback port for programs on this
// computer (its entry in the discovery file holds the local token), the home-network port (TLS
// with the server's own certificate) for paired devices and pairing, the live sessions and the
// last failure. It has no thread of its own; its listeners and sessions run on theirs and hold it
// by shared reference. The studio is reached only through the host interface.

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/clock.h"
#include "control/controller/control_host.h"
#include "control/files/certificate.h"
#include "control/files/discovery.h"
#include "control/files/settings.h"
#include "control/proto/pairing_code.h"
#include "control/server/admission.h"
#include "control/server/jsonrpc.h"
#include "control/server/listener.h"
#include "control/server/obs_port.h"
#include "control/server/session_link.h"
#include "control/server/session_methods.h"
#include "control/relay/relay_link.h"
#include "net/mdns/mdns_responder.h"
#include "json/value.h"

namespace tandra::control {

inline constexpr int catalog_version = 24;
inline constexpr std::chrono::seconds device_silence_limit{45};
// How long an encrypted session's client has for its opening.
inline constexpr std::chrono::seconds opening_wait{10};

// The state topics and protocol features a session's greeting announces, in their order.
const std::vector<std::string_view>& announced_topics();
const std::vector<std::string_view>& announced_features();

struct ControlServerOptions {
    const Clock* clock = &system_clock();
    RandomSource random;  // empty: the system's random numbers
    // Where a session's turn waits for the client; 20 ms.
    std::chrono::milliseconds poll{20};
    // The controller whose topics sessions read and follow; none: every topic reads null.
    std::shared_ptr<ControllerCore> controller;
    // The studio's actions; none: the method catalog's, run by the action executor.
    std::shared_ptr<ControlActions> actions;
    // Where the home network's DNS-SD announcement is answered; the interface is the one with the
    // home-network address when one is found.
    net::MdnsOptions advertisement;
};

inline constexpr std::string_view advertised_service_type = "_tandra-remote._tcp.local.";

// What the studio's answer to an encrypted opening decided: the session's transport, who the
// client is, its label and, for a pairing client, the static key it proved.
struct AnsweredOpening {
    FinishedOpening finished;
    SessionAuth auth;
    std::string label;
    std::optional<std::string> client_key;
};

// How a paired device reaches the studio through the relay: the relay's address as the settings
// hold it and the studio's relay id there.
struct RelayRoute {
    std::string url;
    std::string rid;
};

class ControlServer : public std::enable_shared_from_this<ControlServer>,
                      public RelayDeviceHandler {
  public:
    // Reads the settings of `data_folder` (a bad field is reported and defaulted) and brings the
    // listeners up as they ask. Never fails: what can't start is reported in the status.
    static std::shared_ptr<ControlServer> start(std::shared_ptr<ControlHost> host,
                                                std::filesystem::path data_folder,
                                                std::string version,
                                                ControlServerOptions options = {});
    ~ControlServer();

    // Starts what the settings ask for and is missing, stops what they turn off.
    void reconfigure();
    // Stops every listener, withdraws the discovery entry and ends every session.
    void stop();
    // The loopback listener, the discovery entry and the local sessions.
    void stop_loopback_side();
    // The home-network listener, the pairing window, the device and pairing sessions.
    void stop_network_side();
    // The compatibility port's listener and its connections.
    void stop_obs_listener();
    // The relay link and its relayed sessions; the next reconfiguration starts it again.
    void stop_relay_link();
    // Changes the settings in place and saves the file (a failed save keeps the change in memory).
    void change_settings(const std::function<void(RemoteControlSettings&)>& change);
    // 64 lower-case hex digits of 32 bytes of the server's random source.
    std::string new_secret() const { return new_random_hex_secret(options_.random); }
    // A new local token, saved and listed in the discovery file; the local sessions end.
    json::Value renew_local_token();
    // A new relay secret, saved; the relayed devices' sessions end and the relay link starts
    // again with it.
    json::Value renew_relay_secret();
    json::Value status() const;

    RemoteControlSettings settings() const;
    std::string current_instance_name() const;
    json::Object hello_params(const SessionAuth& auth) const;
    // The relay route devices are told, while the relay and network access are both on and the
    // relay secret is whole; none otherwise.
    std::optional<RelayRoute> relay_pairing_info() const;
    // What a paired device needs to find the studio again: "studio_id" and "noise_key" (once the
    // studio's key pair is loaded) and "relay" (the route, or null).
    void add_relay_fields(json::Object& object) const;

    // A new pairing code in place of any other, for 300 s; returns it.
    std::string show_pairing_code();
    // Closes the pairing window.
    void cancel_pairing();
    // Forgets the paired device (the file is saved) and ends its sessions; answers the status.
    json::Value revoke_device(const std::string& id);

    // Runs one accepted connection to its end (the connection threads' body).
    void serve_connection(int socket, bool network);

    // Answers a client's first handshake message: a paired device by its static key, a pairing
    // client by the code showing in Studio. The error is the text the client is closed with.
    std::expected<AnsweredOpening, std::string> answer_opening(std::span<const uint8_t> message);

    // The relay's devices.
    std::expected<Key32, std::string> opening_key(const PendingOpening& opening) override;
    bool full() const override;
    std::optional<std::string> serve(RelayDeviceChannel& channel) override;

    // A session's admission, which a pairing claim turns into a device's.
    struct SharedAuth {
        mutable std::mutex mutex;
        SessionAuth auth;
        SessionAuth get() const {
            std::lock_guard lock(mutex);
            return auth;
        }
    };
    struct Connection {
        uint64_t number = 0;
        std::string transport;  // "local", "network"
        std::shared_ptr<std::atomic<bool>> kick;
        std::shared_ptr<SharedAuth> auth;
    };

  private:
    ControlServer() = default;
    void set_error(std::string text);
    // `client_key`: the static key a pairing client proved in its encrypted opening.
    void run_session(SessionLink& link, const Admission& admission, const std::string& transport,
                     std::optional<std::string> client_key = std::nullopt);
    void start_network_listener(const RemoteControlSettings& copy, ListenerHooks hooks);
    void start_relay_link(const RemoteControlSettings& copy);
    // The stored relay secret; when it is missing or damaged a new one is made and saved first.
    Key32 ensure_relay_secret();
    // Starts the announcement unless one runs or TANDRA_NO_MDNS is set; a failure is kept as the
    // announcement's error.
    void start_advertisement(uint16_t network_port);
    // Who a decrypted opening is: the pre-shared key, the session's admission and its label.
    struct OpeningParty {
        Key32 psk{};
        SessionAuth auth;
        std::string label;
    };
    std::expected<OpeningParty, std::string> opening_party(const PendingOpening& opening);
    size_t session_count() const;
    // The paired device's scopes; none when it is no longer paired.
    std::optional<std::vector<std::string>> device_scopes(const std::string& id) const;
    MethodOutcome claim_pairing(const json::Value& params, SharedAuth& auth,
                                SessionState& session);

    std::shared_ptr<ControlHost> host_;
    std::filesystem::path data_folder_;
    std::string version_;
    ControlServerOptions options_;

    mutable std::mutex settings_mutex_;
    RemoteControlSettings settings_;
    std::vector<std::string> settings_notes_;  // what the read of the settings file reported

    mutable std::mutex loopback_mutex_;
    std::unique_ptr<ControlListener> loopback_;
    mutable std::mutex network_mutex_;
    std::unique_ptr<ControlListener> network_;
    mutable std::mutex identity_mutex_;
    std::optional<RemoteCertificate> identity_;
    TlsServerConfig tls_;
    mutable std::mutex registration_mutex_;
    std::optional<DiscoveryRegistration> registration_;
    mutable std::mutex conns_mutex_;
    std::vector<Connection> conns_;
    mutable std::mutex error_mutex_;
    std::optional<std::string> error_;
    mutable std::mutex pairing_mutex_;
    mutable PairingCodeSlot pairing_;  // reading it drops an expired code
    mutable std::mutex obs_mutex_;  // "obs"
    std::unique_ptr<ObsListener> obs_;
    std::optional<std::string> obs_error_;
    mutable std::mutex advert_mutex_;
    std::unique_ptr<net::MdnsResponder> advert_;
    std::optional<std::string> advert_error_;
    mutable std::mutex noise_mutex_;
    std::optional<NoiseKeypair> noise_;
    mutable std::mutex relay_mutex_;
    std::unique_ptr<RelayLink> relay_;
    mutable RelayStatus relay_status_;
    std::atomic<uint64_t> next_connection_{0};
    // Each chat view any session opens takes the next number.
    std::shared_ptr<std::atomic<uint64_t>> chat_view_counter_ =
        std::make_shared<std::atomic<uint64_t>>(0);
    std::atomic<bool> stopped_{false};
};

}  // namespace tandra::control
