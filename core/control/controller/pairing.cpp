#include "control/controller/pairing.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <qrencode.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include <fmt/format.h>

namespace tandra::control {

namespace {

class SocketCloser {
public:
    explicit SocketCloser(int fd) : fd_(fd) {}
    ~SocketCloser() { ::close(fd_); }
    SocketCloser(const SocketCloser&) = delete;
    SocketCloser& operator=(const SocketCloser&) = delete;

private:
    int fd_;
};

}  // namespace

std::optional<IpAddress> home_network_address(const UdpTarget& target) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return std::nullopt;
    }
    SocketCloser closer(fd);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    any.sin_port = 0;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0) {
        return std::nullopt;
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    std::memcpy(&to.sin_addr, target.address.data(), 4);
    to.sin_port = htons(target.port);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
        return std::nullopt;
    }
    sockaddr_storage local{};
    socklen_t length = sizeof local;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
        return std::nullopt;
    }
    if (local.ss_family == AF_INET) {
        Ipv4Address octets;
        std::memcpy(octets.data(), &reinterpret_cast<const sockaddr_in&>(local).sin_addr, 4);
        return home_address_of(octets);
    }
    if (local.ss_family == AF_INET6) {
        Ipv6Address octets;
        std::memcpy(octets.data(), &reinterpret_cast<const sockaddr_in6&>(local).sin6_addr, 16);
        return home_address_of(octets);
    }
    return std::nullopt;
}

std::optional<IpAddress> home_address_of(const IpAddress& local) {
    if (const auto* v4 = std::get_if<Ipv4Address>(&local)) {
        const bool unspecified = std::ranges::all_of(*v4, [](uint8_t b) { return b == 0; });
        if (unspecified || (*v4)[0] == 127) {
            return std::nullopt;
        }
        return local;
    }
    const auto& v6 = std::get<Ipv6Address>(local);
    const bool high_zero = std::all_of(v6.begin(), v6.end() - 1, [](uint8_t b) { return b == 0; });
    if (high_zero && (v6[15] == 0 || v6[15] == 1)) {
        return std::nullopt;
    }
    return local;
}

std::string ip_address_text(const IpAddress& address) {
    char text[INET6_ADDRSTRLEN] = {};
    if (const auto* v4 = std::get_if<Ipv4Address>(&address)) {
        ::inet_ntop(AF_INET, v4->data(), text, sizeof text);
    } else {
        ::inet_ntop(AF_INET6, std::get<Ipv6Address>(address).data(), text, sizeof text);
    }
    return text;
}

std::expected<QrMatrix, std::string> pairing_qr_matrix(std::string_view text) {
    struct Free {
        void operator()(QRcode* code) const { QRcode_free(code); }
        void operator()(QRinput* input) const { QRinput_free(input); }
    };
    errno = 0;
    std::unique_ptr<QRcode, Free> code;
    if (text.empty()) {
        // The encoder refuses an empty string; an input with no segment encodes as version 1.
        std::unique_ptr<QRinput, Free> input(QRinput_new2(0, QR_ECLEVEL_M));
        if (input) {
            code.reset(QRcode_encodeInput(input.get()));
        }
    } else if (text.find('\0') == std::string_view::npos) {
        const std::string owned(text);
        // The 8-bit hint with case sensitivity lets the encoder split the text into its shortest
        // mix of numeric, alphanumeric and byte segments.
        code.reset(QRcode_encodeString(owned.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1));
    } else {
        // A NUL would end the string the splitter reads: the whole text goes as one byte segment.
        code.reset(QRcode_encodeData(static_cast<int>(text.size()),
                                     reinterpret_cast<const unsigned char*>(text.data()), 0,
                                     QR_ECLEVEL_M));
    }
    if (!code) {
        if (errno == ERANGE) {
            return std::unexpected(std::string("data too long"));
        }
        return std::unexpected(fmt::format("can't encode the QR code: {}", std::strerror(errno)));
    }
    QrMatrix matrix;
    matrix.width = static_cast<uint32_t>(code->width);
    const size_t count = size_t{matrix.width} * matrix.width;
    matrix.modules.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        matrix.modules.push_back((code->data[i] & 1) != 0 ? '1' : '0');
    }
    return matrix;
}

bool pairing_code_matches(std::string_view stored, std::string_view typed) {
    std::string normalised;
    normalised.reserve(typed.size());
    for (const char c : typed) {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) {
            normalised.push_back(c);
        } else if (c >= 'a' && c <= 'z') {
            normalised.push_back(static_cast<char>(c - 'a' + 'A'));
        }
    }
    if (typed.empty()) {
        return stored.empty();
    }
    if (normalised.size() != stored.size()) {
        return false;
    }
    unsigned char difference = 0;
    for (size_t i = 0; i < stored.size(); ++i) {
        difference |= static_cast<unsigned char>(stored[i] ^ normalised[i]);
    }
    return difference == 0;
}

}  // namespace tandra::control
