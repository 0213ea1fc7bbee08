#include "control/proto/identities.h"

#include <array>

#include "base/hex_bytes.h"
#include "base/percent_encoding.h"

namespace tandra::control {
namespace {

Key32 labelled(std::string_view label, std::span<const uint8_t> data) {
    const std::array<std::span<const uint8_t>, 2> parts{text_bytes(label), data};
    return sha256_of_parts(parts);
}

}  // namespace

Key32 sha256_of_parts(std::span<const std::span<const uint8_t>> parts) {
    std::vector<uint8_t> joined;
    for (const std::span<const uint8_t> part : parts) {
        joined.insert(joined.end(), part.begin(), part.end());
    }
    return sha256(joined);
}

std::string normalise_pairing_code(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c >= 'a' && c <= 'z') {
            out.push_back(static_cast<char>(c - 'a' + 'A'));
        } else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            out.push_back(c);
        }
    }
    return out;
}

Key32 pairing_psk(std::string_view code) {
    return labelled("tandra-remote/pair/1:", text_bytes(normalise_pairing_code(code)));
}

std::string studio_id_for_key(const Key32& public_key) {
    return hex_lower(labelled("tandra-remote/id/1:", public_key)).substr(0, 16);
}

std::string relay_id_for_secret(std::span<const uint8_t> secret) {
    return hex_lower(labelled("tandra-relay/id/1:", secret)).substr(0, 32);
}

std::string pairing_link(const PairingLinkFields& fields) {
    std::string link = "tandra-remote://pair?v=1&host=" + percent_encoded(fields.host);
    link += "&port=" + std::to_string(fields.port);
    link += "&code=" + percent_encoded(fields.code);
    link += "&fp=" + fields.fp;
    link += "&name=" + percent_encoded(fields.name);
    if (fields.nk) {
        link += "&nk=" + hex_lower(*fields.nk);
    }
    if (fields.relay && fields.rid) {
        link += "&relay=" + percent_encoded(*fields.relay);
        link += "&rid=" + percent_encoded(*fields.rid);
    }
    return link;
}

}  // namespace tandra::control
