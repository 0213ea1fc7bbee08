#include "output/stream/address/stream_address.h"

#include "output/stream/address/url_parse.h"

namespace tandra::output::stream {

std::optional<std::string_view> check_stream_address(std::string_view address) {
    const auto url = parse_url(address);
    if (!url || address.find('\0') != std::string_view::npos || !url->host || url->host->empty()) {
        return "the stream address is invalid";
    }
    if (url->scheme == "srt") {
        if (!url->port) {
            return "the SRT address needs a port";
        }
        return std::nullopt;
    }
    if (url->scheme == "rtmp" || url->scheme == "rtmps") {
        const size_t first = url->path.find_first_not_of('/');
        if (first == std::string::npos) {
            return "the stream address needs an application and stream key";
        }
        return std::nullopt;
    }
    return not_a_stream_address;
}

}  // namespace tandra::output::stream
