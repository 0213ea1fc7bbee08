#pragma once
// Which kind of writer a stream address needs: the push of RTMP, RTMPS and SRT servers, or the
// muxer writing to the address as it is.

#include <string>
#include <string_view>

namespace tandra::output {

enum class AddressKind {
    Push,   // "rtmp:", "rtmps:", "srt:" (exact bytes)
    Plain,  // any other address: written by the muxer as it is (udp://, tcp://, file: ...)
};

AddressKind address_kind(std::string_view address);

// The address as every label, log line and error text shows it: its scheme and host only, never
// its application, stream key, path, query or user information ("rtmp://host/app/key" gives
// "rtmp://host"; "host/app" gives "host").
std::string redact_destination(std::string_view address);

}  // namespace tandra::output
