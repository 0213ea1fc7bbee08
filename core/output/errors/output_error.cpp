#include "output/errors/output_error.h"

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

std::string lower_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool hides_its_key(std::string_view scheme) {
    const std::string lower = lower_ascii(scheme);
    return lower == "rtmp" || lower == "rtmps" || lower == "srt";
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
    if (mark == std::string_view::npos || !hides_its_key(address.substr(0, mark)))
        return std::string(address);
    const size_t server = mark + 3;
    const size_t end = address.find_first_of("/?", server);
    return std::string(address.substr(0, end));
}

}  // namespace tandra::output
