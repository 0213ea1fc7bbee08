#include "control/pairing/pairing_offer.h"

#include "base/hex_bytes.h"
#include "control/proto/identities.h"

namespace tandra::control {

namespace {

json::Value error_answer(std::string text) {
    return json::Object{{"error", std::move(text)}};
}

std::string trimmed_secret(std::string_view value) {
    const size_t first = value.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string_view::npos) {
        return {};
    }
    const size_t last = value.find_last_not_of(" \t\r\n\f\v");
    return std::string(value.substr(first, last - first + 1));
}

}  // namespace

json::Value make_pairing_offer(ControlServer& server, const std::optional<IpAddress>& home) {
    if (!home) {
        return error_answer("This computer isn't on a network right now.");
    }
    const json::Value status = server.status();
    const json::Value* port = status.find("network_port");
    if (port == nullptr || port->is_null()) {
        return error_answer("Turn on \"Allow devices on my network\" first.");
    }
    const json::Value* fingerprint = status.find("fingerprint");
    if (fingerprint == nullptr || fingerprint->if_string() == nullptr) {
        return error_answer("The network certificate isn't ready.");
    }
    const RemoteControlSettings settings = server.settings();

    PairingLinkFields fields;
    fields.host = ip_address_text(*home);
    fields.port = static_cast<uint16_t>(std::get<uint64_t>(port->data));
    fields.fp = *fingerprint->if_string();
    fields.name = server.current_instance_name();
    if (settings.relay && settings.allow_network) {
        const std::string secret = trimmed_secret(settings.relay_secret);
        if (auto bytes = secret.size() % 2 == 0 ? hex_to_bytes(secret) : std::nullopt) {
            fields.relay = settings.relay_url;
            fields.rid = relay_id_for_secret(*bytes);
        }
    }
    fields.code = server.show_pairing_code();
    const std::string link = pairing_link(fields);
    auto qr = pairing_qr_matrix(link);
    if (!qr) {
        server.cancel_pairing();
        return error_answer("can't make the QR code: " + qr.error());
    }
    return json::Object{
        {"code", fields.code.substr(0, 4) + "-" + fields.code.substr(4)},
        {"expires_in", 300},
        {"fingerprint", fields.fp},
        {"host", fields.host},
        {"payload", link},
        {"port", fields.port},
        {"preset", settings.pair_preset},
        {"qr", json::Object{{"modules", qr->modules}, {"size", qr->width}}},
    };
}

json::Value start_pairing(ControlServer& server) {
    return make_pairing_offer(server, home_network_address());
}

}  // namespace tandra::control
