#pragma once
// A multicast DNS responder for one DNS-SD service: the service type's pointer to the instance,
// the instance's SRV and TXT records, the host's IPv4 addresses, and the listing of service
// types. It announces the service when it starts, answers questions on its own thread, and says
// goodbye (the records with a lifetime of 0) when it goes. A question from a port other than the
// mDNS port is a legacy unicast one: its answer goes straight back to the asker with the
// question's id and the question repeated, and lifetimes of at most 10 s.

#include <array>
#include <atomic>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/thread.h"

namespace tandra::net {

inline constexpr uint16_t mdns_port = 5353;

struct MdnsService {
    std::string instance;      // the instance's label, at most 63 bytes
    std::string service_type;  // "_tandra-remote._tcp.local."
    std::string host;          // "tandra-….local."
    uint16_t port = 0;
    std::vector<std::pair<std::string, std::string>> text;  // in order
    std::vector<std::array<uint8_t, 4>> addresses;          // announced in A records
};

struct MdnsOptions {
    // Where the responder listens: the mDNS port on every interface by default.
    std::string bind_address = "0.0.0.0";
    uint16_t port = mdns_port;
    // Joins the mDNS group on `interface` (0.0.0.0: the system's choice), announces and says
    // goodbye. Off: only questions sent to the socket are answered.
    bool multicast = true;
    std::array<uint8_t, 4> interface{};
};

// A DNS label made fit from a name: dots and control characters dropped, cut to 63 bytes at a
// character's end; `fallback` when nothing but white space is left.
std::string dns_label_from_name(std::string_view name, std::string_view fallback);

// The DNS message of the records answering one question of the given type and class, or none
// when the service has nothing to say (exposed for tests). `legacy_id`: a legacy unicast
// question's id, answered with the question repeated.
std::vector<uint8_t> mdns_answer(const MdnsService& service, std::string_view question_name,
                                 uint16_t question_type, std::optional<uint16_t> legacy_id);

class MdnsResponder {
  public:
    // The socket bound and the thread "tandra-mdns" started; the error says what failed.
    static std::expected<std::unique_ptr<MdnsResponder>, std::string> start(MdnsService service,
                                                                             MdnsOptions options);
    // Says goodbye (multicast only) and ends the thread.
    ~MdnsResponder();
    MdnsResponder(const MdnsResponder&) = delete;
    MdnsResponder& operator=(const MdnsResponder&) = delete;

    uint16_t port() const { return bound_port_; }
    const MdnsService& service() const { return service_; }

  private:
    MdnsResponder() = default;
    void serve();
    void announce(uint32_t ttl);

    MdnsService service_;
    MdnsOptions options_;
    int socket_ = -1;
    uint16_t bound_port_ = 0;
    std::atomic<bool> stop_{false};
    NamedThread thread_;
};

}  // namespace tandra::net
