#pragma once
// Which stream addresses an output can send to: only the push of RTMP, RTMPS and SRT servers.
// Any other address (a file, a web address, tcp:// or udp://) is refused before anything opens.

#include <string>
#include <string_view>

namespace tandra::output {

enum class AddressKind {
    Push,   // "rtmp:", "rtmps:", "srt:", the scheme in any letter case ("RTMP://" is RTMP)
    Other,  // anything else: no stream goes to it
};

AddressKind address_kind(std::string_view address);

// The address with its scheme in lower case ("RTMP://Host/app" gives "rtmp://Host/app"), the form
// FFmpeg knows its protocols by; an address without a scheme is kept as it is.
std::string lower_scheme(std::string_view address);

// The address as every label, log line and error text shows it: its scheme and host only, never
// its application, stream key, path, query or user information ("rtmp://host/app/key" gives
// "rtmp://host"; "host/app" gives "host").
std::string redact_destination(std::string_view address);

}  // namespace tandra::output
