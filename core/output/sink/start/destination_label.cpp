#include "output/sink/start/destination_label.h"

namespace tandra::output {

std::string redact_destination(std::string_view address) {
    std::string_view scheme;
    std::string_view rest = address;
    bool has_scheme = false;
    if (const size_t mark = address.find("://"); mark != std::string_view::npos) {
        scheme = address.substr(0, mark);
        rest = address.substr(mark + 3);
        has_scheme = true;
    }
    rest = rest.substr(0, rest.find_first_of("/?"));
    if (const size_t at = rest.rfind('@'); at != std::string_view::npos) {
        rest = rest.substr(at + 1);
    }
    if (!has_scheme) {
        return std::string(rest);
    }
    return std::string(scheme) + "://" + std::string(rest);
}

AddressKind address_kind(std::string_view address) {
    for (std::string_view push : {"rtmp:", "rtmps:", "srt:"}) {
        if (address.starts_with(push)) {
            return AddressKind::Push;
        }
    }
    return AddressKind::Plain;
}

}  // namespace tandra::output
