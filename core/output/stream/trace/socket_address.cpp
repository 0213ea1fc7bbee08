#include "output/stream/trace/socket_address.h"

#include <arpa/inet.h>

#include <fmt/format.h>

namespace tandra::output::stream {

std::string ip_text(const IpAddress& address) {
    char text[INET6_ADDRSTRLEN] = {};
    if (inet_ntop(address.v6 ? AF_INET6 : AF_INET, address.bytes.data(), text, sizeof text) ==
        nullptr) {
        return "?";
    }
    return text;
}

std::string socket_text(const SocketAddress& address) {
    if (address.ip.v6) {
        return fmt::format("[{}]:{}", ip_text(address.ip), address.port);
    }
    return fmt::format("{}:{}", ip_text(address.ip), address.port);
}

std::optional<IpAddress> parse_ip(std::string_view text) {
    const std::string copy(text);
    IpAddress address;
    if (inet_pton(AF_INET, copy.c_str(), address.bytes.data()) == 1) {
        return address;
    }
    address.v6 = true;
    if (inet_pton(AF_INET6, copy.c_str(), address.bytes.data()) == 1) {
        return address;
    }
    return std::nullopt;
}

}  // namespace tandra::output::stream
