#include "chat/socketio/sio_client.h"

#include "base/ascii.h"
#include "chat/web/web_utilities.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra::chat {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto read_wait = 50ms;
constexpr auto open_wait = 10s;

std::unexpected<SioError> failure(SioError::Kind kind, std::string detail = {}) {
    return std::unexpected(SioError{kind, std::move(detail)});
}

std::string replace_first(std::string text, std::string_view from, std::string_view to) {
    if (const size_t at = text.find(from); at != std::string::npos) {
        text.replace(at, from.size(), to);
    }
    return text;
}

std::optional<uint64_t> whole_number(const json::Value* value) {
    if (value != nullptr) {
        if (const auto* n = std::get_if<uint64_t>(&value->data)) {
            return *n;
        }
    }
    return std::nullopt;
}

SioPacket parse_socket_io(std::string_view text) {
    if (text.empty()) {
        return sio::Unknown{};
    }
    const char type = text.front();
    text.remove_prefix(1);
    std::string ns = "/";
    if (!text.empty() && text.front() == '/') {
        const size_t comma = text.find(',');
        ns = std::string(text.substr(0, comma));
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    }
    std::optional<uint64_t> id;
    size_t digits = 0;
    bool overflow = false;
    uint64_t number = 0;
    while (digits < text.size() && is_ascii_digit(text[digits])) {
        const uint64_t digit = static_cast<uint64_t>(text[digits] - '0');
        if (number > (UINT64_MAX - digit) / 10) {
            overflow = true;
        }
        number = number * 10 + digit;
        ++digits;
    }
    if (digits > 0 && !overflow) {
        id = number;
    }
    text.remove_prefix(digits);
    json::Value payload;
    if (!text.empty()) {
        auto parsed = json::parse_json_value(text);
        if (!parsed) {
            return sio::Unknown{};
        }
        payload = std::move(*parsed);
    }
    switch (type) {
    case '0':
        return sio::Connect{std::move(ns)};
    case '1':
        return sio::Disconnect{std::move(ns)};
    case '2': {
        json::Array* items = payload.if_array();
        if (items == nullptr || items->empty() || !(*items)[0].is_string()) {
            return sio::Unknown{};
        }
        std::string name = *(*items)[0].if_string();
        json::Value data = items->size() > 1 ? std::move((*items)[1]) : json::Value();
        return sio::Event{std::move(ns), std::move(name), std::move(data), id};
    }
    case '3': {
        if (!id) {
            return sio::Unknown{};
        }
        json::Array* items = payload.if_array();
        json::Value data = items != nullptr && !items->empty() ? std::move((*items)[0])
                                                               : json::Value();
        return sio::Ack{std::move(ns), *id, std::move(data)};
    }
    case '4': {
        const json::Value* message = payload.find("message");
        return sio::ConnectError{std::move(ns), message != nullptr && message->is_string()
                                                    ? *message->if_string()
                                                    : std::string("refused")};
    }
    default:
        return sio::Unknown{};
    }
}

void append_namespace(std::string& out, std::string_view ns) {
    if (ns != "/") {
        out += ns;
        out += ',';
    }
}

}  // namespace

std::string SioError::text() const {
    switch (kind) {
    case Kind::unreachable:
        return "can't reach the server: " + detail;
    case Kind::dropped:
        return "the connection dropped: " + detail;
    case Kind::stopped_answering:
        break;
    }
    return "the server stopped answering";
}

SioPacket parse_sio_packet(std::string_view text) {
    if (text.empty()) {
        return sio::Unknown{};
    }
    switch (text.front()) {
    case '0': {
        sio::Open open;
        if (auto parsed = json::parse_json_value(text.substr(1))) {
            open.ping_interval_ms =
                whole_number(parsed->find("pingInterval")).value_or(open.ping_interval_ms);
            open.ping_timeout_ms =
                whole_number(parsed->find("pingTimeout")).value_or(open.ping_timeout_ms);
        }
        return open;
    }
    case '1':
        return sio::Close{};
    case '2':
        return sio::Ping{};
    case '3':
        return sio::Pong{};
    case '4':
        return parse_socket_io(text.substr(1));
    default:
        return sio::Unknown{};
    }
}

std::string sio_connect_text(std::string_view ns, const json::Value& data) {
    std::string out = "40";
    append_namespace(out, ns);
    json::append_compact(out, data);
    return out;
}

std::string sio_event_text(std::string_view ns, std::string_view event, const json::Value& data,
                           std::optional<uint64_t> ack) {
    std::string out = "42";
    append_namespace(out, ns);
    if (ack) {
        out += std::to_string(*ack);
    }
    out += '[';
    json::append_string(out, event);
    out += ',';
    json::append_compact(out, data);
    out += ']';
    return out;
}

std::string sio_socket_address(std::string_view base_url) {
    std::string address(base_url);
    while (!address.empty() && address.back() == '/') {
        address.pop_back();
    }
    address = replace_first(std::move(address), "https://", "wss://");
    address = replace_first(std::move(address), "http://", "ws://");
    return address + "/socket.io/?EIO=4&transport=websocket";
}

std::expected<SioClient, SioError> sio_connect(std::string_view base_url,
                                               const net::WsOptions& options) {
    ensure_tls_provider();
    net::WsOptions opening = options;
    opening.max_redirects = 3;
    auto connection = net::WsConnection::connect(sio_socket_address(base_url), opening);
    if (!connection) {
        return failure(SioError::Kind::unreachable, connection.error().message);
    }
    SioClient client{std::move(*connection), Clock::now() + 60s, 60s};
    const auto started = Clock::now();
    while (true) {
        auto packet = sio_read(client);
        if (!packet) {
            return std::unexpected(std::move(packet).error());
        }
        if (*packet) {
            if (const auto* open = std::get_if<sio::Open>(&**packet)) {
                client.liveness =
                    std::chrono::milliseconds(open->ping_interval_ms + open->ping_timeout_ms);
                client.deadline = Clock::now() + client.liveness;
                return client;
            }
        }
        if (Clock::now() - started > open_wait) {
            return failure(SioError::Kind::stopped_answering);
        }
    }
}

std::expected<void, SioError> sio_send_text(SioClient& client, std::string_view text) {
    if (auto sent = client.connection.send_text(text); !sent) {
        return failure(SioError::Kind::dropped, sent.error().message);
    }
    return {};
}

std::expected<std::optional<SioPacket>, SioError> sio_read(SioClient& client) {
    if (Clock::now() > client.deadline) {
        return failure(SioError::Kind::stopped_answering);
    }
    auto got = client.connection.read_for(read_wait);
    if (!got) {
        return failure(SioError::Kind::dropped, got.error().message);
    }
    if (!*got) {
        return std::optional<SioPacket>();
    }
    const net::WsMessage& message = **got;
    switch (message.frame) {
    case net::WsFrame::close:
        return failure(SioError::Kind::dropped, "closed");
    case net::WsFrame::binary:
    case net::WsFrame::ping:
    case net::WsFrame::pong:
        return std::optional<SioPacket>();
    case net::WsFrame::text:
        break;
    }
    SioPacket packet = parse_sio_packet(message.data);
    if (std::holds_alternative<sio::Ping>(packet)) {
        client.deadline = Clock::now() + client.liveness;
        if (auto sent = sio_send_text(client, "3"); !sent) {
            return std::unexpected(std::move(sent).error());
        }
    } else if (std::holds_alternative<sio::Close>(packet)) {
        return failure(SioError::Kind::dropped, "the server closed it");
    }
    return std::optional<SioPacket>(std::move(packet));
}

void sio_close(SioClient& client) { client.connection.close(); }

}  // namespace tandra::chat
