#include "output/errors/output_error.h"

#include <algorithm>
#include <optional>

#include "base/unicode.h"

namespace tandra::output {
namespace {

std::string lossy_text(std::string_view bytes) {
    std::string clean;
    clean.reserve(bytes.size());
    size_t pos = 0;
    while (const std::optional<char32_t> c = decode_utf8_at(bytes, pos)) append_utf8(clean, *c);
    return clean;
}

}  // namespace

std::string fmt_output_error(const OutputError& error) {
    struct Writer {
        std::string operator()(const NoEncoder& e) const {
            return "no H.264 encoder could be opened (" + e.causes + ")";
        }
        std::string operator()(const CantWrite& e) const {
            return "can't write " + lossy_text(e.path.native()) + ": " + e.reason;
        }
        std::string operator()(const Stream& e) const {
            return "stream to " + e.destination + ": " + e.reason;
        }
        std::string operator()(const Other& e) const { return e.message; }
    };
    return std::visit(Writer{}, error);
}

std::string stream_destination_label(std::string_view address) {
    const size_t mark = address.find("://");
    const size_t server = mark == std::string_view::npos ? 0 : mark + 3;
    const size_t end = std::min(address.find_first_of("/?#", server), address.size());
    std::string_view host = address.substr(server, end - server);
    if (const size_t at = host.rfind('@'); at != std::string_view::npos) {
        host.remove_prefix(at + 1);  // user information: a name and often a password
    }
    return std::string(address.substr(0, server)) + std::string(host);
}

}  // namespace tandra::output
