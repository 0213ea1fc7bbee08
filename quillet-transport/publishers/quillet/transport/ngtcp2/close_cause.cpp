#include "quillet/transport/ngtcp2/close_cause.h"

#include "quillet/transport/send/transient_send_writer.h"

namespace quillet::transport::ngtcp2 {

std::string ClipDetails(const std::string& details) {
    constexpr size_t kLimit = 200;
    if (details.size() <= kLimit) return details;
    // A UTF-8 character the limit falls inside is left out whole: the cut steps back over its
    // continuation bytes (10xxxxxx) to its first byte, at most three of them.
    size_t cut = kLimit;
    const auto continuation = [&](size_t i) {
        return (static_cast<unsigned char>(details[i]) & 0xC0) == 0x80;
    };
    for (size_t back = 0; back < 3 && cut > 0 && continuation(cut); ++back) --cut;
    if (continuation(cut)) cut = kLimit;  // no character starts there: not UTF-8 text
    return details.substr(0, cut) + "...";
}

std::string QuicErrorName(uint64_t code, bool application) {
    if (application) return "application error " + std::to_string(code);
    static const char* const kNames[] = {
        "NO_ERROR", "INTERNAL_ERROR", "CONNECTION_REFUSED", "FLOW_CONTROL_ERROR",
        "STREAM_LIMIT_ERROR", "STREAM_STATE_ERROR", "FINAL_SIZE_ERROR", "FRAME_ENCODING_ERROR",
        "TRANSPORT_PARAMETER_ERROR", "CONNECTION_ID_LIMIT_ERROR", "PROTOCOL_VIOLATION",
        "INVALID_TOKEN", "APPLICATION_ERROR", "CRYPTO_BUFFER_EXCEEDED", "KEY_UPDATE_ERROR",
        "AEAD_LIMIT_REACHED", "NO_VIABLE_PATH"};
    if (code < sizeof kNames / sizeof kNames[0]) return kNames[code];
    if (code >= 0x100 && code <= 0x1ff) return "CRYPTO_ERROR " + std::to_string(code - 0x100);
    return "INVALID_ERROR_CODE";
}

WtConnection::CloseCause ExplainClose(const CloseFacts& f) {
    WtConnection::CloseCause cause;
    if (!f.have_client) return cause;
    cause.connection_gone = !f.connected;
    if (f.closed_by_us) {
        cause.origin = 2;
        cause.closed_here = true;
        cause.text = "closed by this end (the stream was ended here)";
    } else if (f.peer_closed) {
        cause.origin = 1;
        cause.text = "the server closed the connection: " + QuicErrorName(f.peer_code, f.peer_application);
        if (!f.peer_details.empty()) cause.text += " (" + ClipDetails(f.peer_details) + ")";
    } else if (f.send_error != 0) {
        cause.origin = 2;
        cause.text = "this computer couldn't send to the server: " +
                     TransientSendWriter::DescribeSendError(f.send_error) +
                     ". A local network error; the server did not close the session";
    } else if (f.session && !f.connected) {
        cause.origin = 2;
        cause.text = f.idle_timeout
                         ? "nothing was heard from the server for the idle timeout (the network "
                           "path to it was lost)"
                         : "the connection was closed on this end: " +
                               (f.local_error.empty() ? std::string("unknown") : f.local_error);
    } else if (f.connected) {
        cause.origin = 1;
        cause.text = "the server closed the WebTransport session";
    }
    if (f.refusals > 0 && cause.origin != 0) {
        cause.text += "; earlier the OS refused a packet for a moment " + std::to_string(f.refusals) +
                      " time(s) (longest " + std::to_string(f.longest_hold_ms) + " ms, " +
                      std::to_string(f.dropped) + " dropped), which the session rode out";
    }
    return cause;
}

}  // namespace quillet::transport::ngtcp2
