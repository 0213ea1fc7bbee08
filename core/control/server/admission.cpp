#include "control/server/admission.h"

#include "base/percent_encoding.h"

namespace tandra::control {

namespace {

constexpr size_t client_name_limit = 60;

bool visible_ascii(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 32 || byte > 126) && c != '\t') {
            return false;
        }
    }
    return true;
}

std::string_view trim(std::string_view text) {
    const auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::optional<std::string> first_parameter(
    const std::vector<std::pair<std::string, std::string>>& parameters, std::string_view name) {
    for (const auto& [key, value] : parameters) {
        if (key == name) {
            return value;
        }
    }
    return std::nullopt;
}

std::string clean_client_name(std::string_view raw) {
    return without_controls(raw, client_name_limit);
}

}  // namespace

std::string without_controls(std::string_view raw, size_t limit) {
    std::string out;
    size_t characters = 0;
    for (size_t i = 0; i < raw.size() && characters < limit;) {
        const auto byte = static_cast<unsigned char>(raw[i]);
        size_t length = byte < 0x80    ? 1
                        : byte >= 0xF0 ? 4
                        : byte >= 0xE0 ? 3
                        : byte >= 0xC0 ? 2
                                       : 1;
        length = std::min(length, raw.size() - i);
        const std::string_view character = raw.substr(i, length);
        i += length;
        if (byte < 0x20 || byte == 0x7F) {
            continue;
        }
        if (length == 2 && byte == 0xC2 && static_cast<unsigned char>(character[1]) < 0xA0) {
            continue;  // U+0080 to U+009F
        }
        out.append(character);
        ++characters;
    }
    return out;
}

namespace {

net::WsRefusal refusal(unsigned status, std::string_view body) {
    return net::WsRefusal{status, std::string(body)};
}

}  // namespace

std::string_view auth_word(AuthKind kind) {
    switch (kind) {
        case AuthKind::local:
            return "local";
        case AuthKind::device:
            return "device";
        case AuthKind::pairing:
            return "pairing";
    }
    return "local";
}

std::vector<std::pair<std::string, std::string>> query_pairs(std::string_view query) {
    std::vector<std::pair<std::string, std::string>> pairs;
    while (true) {
        const size_t end = query.find('&');
        const std::string_view piece = query.substr(0, end);
        // A piece without "=" names nothing; the name is taken as sent, only the value decoded.
        if (const size_t equals = piece.find('='); equals != std::string_view::npos) {
            pairs.emplace_back(std::string(piece.substr(0, equals)),
                               form_decoded(piece.substr(equals + 1)));
        }
        if (end == std::string_view::npos) {
            return pairs;
        }
        query.remove_prefix(end + 1);
    }
}

bool same_secret(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    unsigned char difference = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return difference == 0;
}

std::expected<Admitted, net::WsRefusal> admit_control_request(const net::WsUpgradeRequest& request,
                                                              const RemoteControlSettings& settings,
                                                              bool network) {
    const std::string_view target = request.target;
    const size_t question = target.find('?');
    const std::string_view path = target.substr(0, question);
    const auto parameters = query_pairs(
        question == std::string_view::npos ? std::string_view() : target.substr(question + 1));

    std::optional<std::string> token;
    if (const auto authorization = request.header("Authorization");
        authorization && visible_ascii(*authorization) && authorization->size() >= 7 &&
        authorization->starts_with("Bearer ")) {
        token = std::string(trim(authorization->substr(7)));
    } else {
        token = first_parameter(parameters, "token");
    }

    std::string client_name;
    if (const auto header = request.header("X-Tandra-Client"); header && visible_ascii(*header)) {
        client_name = clean_client_name(*header);
    } else if (auto parameter = first_parameter(parameters, "client")) {
        client_name = clean_client_name(*parameter);
    }

    const bool pair_path = path == "/pair";
    const bool remote_path = path == "/remote";
    if (!(path.empty() || path == "/" || pair_path || remote_path)) {
        return std::unexpected(refusal(404, "not here: connect to /"));
    }

    Admission admission;
    if (network && remote_path) {
        admission = Admission{"remote", {AuthKind::pairing, {}}, true};
    } else if (!network) {
        if (!token || !same_secret(*token, settings.token)) {
            return std::unexpected(refusal(401, "a token is required: read it from control.json"));
        }
        admission = Admission{client_name.empty() ? "local" : client_name, {}, false};
    } else if (token) {
        const std::string digest = sha256_hex(*token);
        const Device* found = nullptr;
        for (const Device& device : settings.devices) {
            if (same_secret(digest, device.token_sha256)) {
                found = &device;
                break;
            }
        }
        if (found == nullptr) {
            return std::unexpected(
                refusal(401, "this device isn't paired (or was removed): pair it again"));
        }
        admission = Admission{found->name, {AuthKind::device, found->id}, false};
    } else if (pair_path) {
        admission = Admission{"pairing", {AuthKind::pairing, {}}, false};
    } else {
        return std::unexpected(refusal(401, "a device token is required: pair first"));
    }

    bool offered = false;
    bool ours = false;
    for (const std::string_view value : request.headers_named("Sec-WebSocket-Protocol")) {
        if (!visible_ascii(value)) {
            continue;
        }
        std::string_view rest = value;
        while (true) {
            const size_t comma = rest.find(',');
            const std::string_view item = trim(rest.substr(0, comma));
            if (!item.empty()) {
                offered = true;
                ours = ours || item == control_subprotocol;
            }
            if (comma == std::string_view::npos) {
                break;
            }
            rest = rest.substr(comma + 1);
        }
    }
    if (offered && !ours) {
        return std::unexpected(refusal(
            400, "this server speaks the " + std::string(control_subprotocol) + " subprotocol"));
    }
    Admitted admitted{std::move(admission), std::nullopt};
    if (ours) {
        admitted.subprotocol = std::string(control_subprotocol);
    }
    return admitted;
}

}  // namespace tandra::control
