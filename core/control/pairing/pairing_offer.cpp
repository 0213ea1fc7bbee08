#include "control/pairing/pairing_offer.h"

#include "base/hex_bytes.h"
#include "control/proto/identities.h"

namespace tandra::control {

namespace {

json::Value error_answer(std::string text) {
    return json::Object{{"error", std::move(text)}};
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
    if (const json::Value* key = status.find("noise_key"); key != nullptr && key->if_string()) {
        fields.nk = hex_to_key32(*key->if_string());
    }
    if (std::optional<RelayRoute> route = server.relay_pairing_info()) {
        fields.relay = std::move(route->url);
        fields.rid = std::move(route->rid);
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
