#include "output/sink/start/address_kind.h"

#include "output/errors/output_error.h"

namespace tandra::output {

namespace {

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The length of the scheme before the address's first ':': a letter, then letters, digits, '+',
// '-' or '.'; 0 when the address does not begin with one.
size_t scheme_length(std::string_view address) {
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (address.empty() || !letter(address.front())) {
        return 0;
    }
    for (size_t i = 1; i < address.size(); ++i) {
        const char c = address[i];
        if (c == ':') {
            return i;
        }
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') {
            return 0;
        }
    }
    return 0;
}

}  // namespace

AddressKind address_kind(std::string_view address) {
    std::string scheme(address.substr(0, scheme_length(address)));
    for (char& c : scheme) {
        c = lower(c);
    }
    for (std::string_view push : {"rtmp", "rtmps", "srt"}) {
        if (scheme == push) {
            return AddressKind::Push;
        }
    }
    return AddressKind::Other;
}

std::string lower_scheme(std::string_view address) {
    std::string out(address);
    const size_t length = scheme_length(address);
    for (size_t i = 0; i < length; ++i) {
        out[i] = lower(out[i]);
    }
    return out;
}

std::string redact_destination(std::string_view address) {
    return stream_destination_label(address);
}

}  // namespace tandra::output
