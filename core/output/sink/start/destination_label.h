#pragma once
// How a destination is named in labels, log lines and error texts: its scheme and host alone
// (never user information, path, query or stream key), and which kind of writer an address
// needs.

#include <string>
#include <string_view>

namespace tandra::output {

// "scheme://host[:port]" of an address with "://", else the host part alone: the text up to the
// first "/" or "?", without what comes before its last "@".
std::string redact_destination(std::string_view address);

enum class AddressKind {
    Push,   // rtmp://, rtmps://, srt:// (and "rtmp:", "rtmps:", "srt:" without slashes)
    Plain,  // any other address: written by the muxer as it is (udp://, tcp://, a path ...)
};

AddressKind address_kind(std::string_view address);

}  // namespace tandra::output
